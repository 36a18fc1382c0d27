// brush_tools.h -- the brushes of the Tools keyword: footprint shape and falloff; raise, lower, smooth and flatten steps
//
// A FOOTPRINT is a square of height-map cells with a weight each: 1 where the
// brush works at full strength, less toward the rim when it has a falloff, 0
// outside its shape. The weight depends only on the cell's distance from the
// footprint's centre (straight-line for the round shape, the larger of the two
// axis distances for the square one), so a round hill is round.
//
// A step edits the cells through SetHeight, as the original brush does, and
// keeps them within 0..HEIGHT_CEILING. Steps that move a cell by a fraction
// keep the fraction in a float copy of the height map, so a slow or soft
// brush still moves the ground; a cell whose stored height no longer matches
// its copy (undo, redo, the original brush) starts again from what is stored.
// The stroke runs BRUSH_STEPS_PER_SECOND steps a second of stroke time,
// whatever the frame rate (LANDSCAPE::TOOLSTEPS).
#pragma once

#include <stdint.h>

enum BRUSHTOOL : uint8_t {
    TOOL_RAISE,   // the left button raises, the right one lowers (the original brush)
    TOOL_SMOOTH,  // each cell moves toward the mean of its eight neighbours
    TOOL_FLATTEN, // each cell moves toward the height under the pick at the stroke's start
};

enum BRUSHSHAPE : uint8_t {
    SHAPE_SQUARE,
    SHAPE_ROUND,
};

constexpr uint8_t FALLOFF_MAX = 10;          // falloff 0: none (with levelling) .. 10: soft from the centre out
constexpr uint8_t TOOLS_BRUSH_SIZE_MAX = 16; // 17 x 17 cells: the most the patch keeps around a pick
constexpr int32_t FOOTPRINT_SIDE_MAX = TOOLS_BRUSH_SIZE_MAX + 1;
constexpr uint32_t BRUSH_STEPS_PER_SECOND = 60; // the rate of the original brush at 60 frames a second
constexpr uint32_t BRUSH_FRAME_MS_LIMIT = 250;  // a longer frame (a stall) counts as this long
constexpr float SMOOTH_RATE_MAX = 0.5f;         // share of the way to the mean per step at strength 15
constexpr int32_t BRUSH_STRENGTH_MAX = 15;      // brushStrength runs 1..15

struct FOOTPRINT {
    int32_t row0 = 0;    // height-map row of the corner cell, before wrapping
    int32_t column0 = 0; // height-map column of the corner cell, before wrapping
    int32_t size = 0;    // cells per side minus one, 0..TOOLS_BRUSH_SIZE_MAX
    // weight[i][j] for the cell at (row0 + i, column0 + j): 0 outside the shape, up to 1.
    float weight[FOOTPRINT_SIDE_MAX][FOOTPRINT_SIDE_MAX] = {};
};

// The Tools keyword's brush settings, kept in the LANDSCAPE. Without the
// keyword `on` stays 0 and nothing else here is read.
struct BRUSHTOOLS {
    uint8_t on = 0;
    uint8_t tool = TOOL_RAISE;
    uint8_t shape = SHAPE_SQUARE;
    uint8_t falloff = 0;        // 0..FALLOFF_MAX
    uint8_t stroking = 0;       // the stroke in progress has made its first step
    uint32_t carry = 0;         // stroke time not yet stepped, in ms x 60 (one step is 1000)
    uint16_t flattenTarget = 0; // the height under the pick at the stroke's first step
};

// The weights of a brush of `size` cells across minus one (0..TOOLS_BRUSH_SIZE_MAX),
// `shape` and `falloff` (0..FALLOFF_MAX); row0 and column0 are left alone.
// Without falloff every cell of the shape weighs 1; with it the weight falls
// along a half cosine from the inner part of the radius to 0 just outside the
// rim, the inner part shrinking from the whole radius (falloff 0) to nothing
// (FALLOFF_MAX).
void ShapeFootprint(FOOTPRINT* footprint, int32_t size, uint8_t shape, uint8_t falloff);

// The original brush's step on the cells of the shape, in scan order: an
// uneven footprint is levelled toward its highest (raise) or lowest (lower)
// cell first. With a full square this is RAISE or LOWER without the REBUILD.
void LevelStep(const FOOTPRINT& footprint, int32_t strength, bool raise);
// Every cell up or down by strength x its weight.
void ShiftStep(const FOOTPRINT& footprint, int32_t strength, bool raise);
// Every cell toward the mean of its eight neighbours (as they were before the
// step) by strength / 15 x SMOOTH_RATE_MAX x its weight of the way: never past
// the mean, so a spike stays above its neighbours and nothing leaves the range
// its neighbourhood had.
void SmoothStep(const FOOTPRINT& footprint, int32_t strength);
// Every cell toward `target` by strength x its weight, stopping on it.
void FlattenStep(const FOOTPRINT& footprint, int32_t strength, uint16_t target);

// Forgets the fractions the steps carry: every cell's exact height becomes the
// stored one. A stroke starts so, which makes its result depend on the stored
// heights only.
void SyncFineHeights();
