// brush_tools.cpp -- the Tools keyword's footprints and steps: levelling, shifting, smoothing and flattening cells
#include "landscape/brush_tools.h"

#include <math.h>

#include "landscape/heightmap.h"

namespace {

// The exact heights behind the stored ones: where a step moved a cell by a
// fraction, the fraction waits here for the next step.
float fine[MAP_CELLS];

uint16_t Stored(float exact)
{
    return static_cast<uint16_t>(exact + 0.5f); // exact is never negative
}

// The exact height of a cell; a stored height that is not the rounded copy
// was written by someone else and is taken as it is.
float Exact(int32_t row, int32_t column)
{
    const int32_t cell = CellIndex(row, column);
    const uint16_t stored = GetHeight(row, column);
    if (Stored(fine[cell]) != stored) fine[cell] = stored;
    return fine[cell];
}

void SetExact(int32_t row, int32_t column, float exact)
{
    if (exact < 0.0f) exact = 0.0f;
    if (exact > HEIGHT_CEILING) exact = HEIGHT_CEILING;
    fine[CellIndex(row, column)] = exact;
    SetHeight(row, column, Stored(exact));
}

// Calls edit(row, column, weight) for the cells of the shape, rows outer,
// columns inner, with their height-map row and column before wrapping.
template <typename Edit>
void EachCell(const FOOTPRINT& footprint, Edit edit)
{
    for (int32_t i = 0; i <= footprint.size; ++i) {
        for (int32_t j = 0; j <= footprint.size; ++j) {
            const float w = footprint.weight[i][j];
            if (w > 0.0f) edit(footprint.row0 + i, footprint.column0 + j, w);
        }
    }
}

} // namespace

void ShapeFootprint(FOOTPRINT* footprint, int32_t size, uint8_t shape, uint8_t falloff)
{
    if (size < 0) size = 0;
    if (size > TOOLS_BRUSH_SIZE_MAX) size = TOOLS_BRUSH_SIZE_MAX;
    if (falloff > FALLOFF_MAX) falloff = FALLOFF_MAX;
    footprint->size = size;
    // The outline runs through the outermost cells; a cell belongs to the
    // shape when its centre lies within half a cell beyond it.
    const float centre = static_cast<float>(size) * 0.5f;
    const float rim = centre + 0.5f;
    const float inner = rim * static_cast<float>(FALLOFF_MAX - falloff) / static_cast<float>(FALLOFF_MAX);
    for (int32_t i = 0; i < FOOTPRINT_SIDE_MAX; ++i) {
        for (int32_t j = 0; j < FOOTPRINT_SIDE_MAX; ++j) {
            float& w = footprint->weight[i][j];
            w = 0.0f;
            if (i > size || j > size) continue;
            const float di = fabsf(static_cast<float>(i) - centre);
            const float dj = fabsf(static_cast<float>(j) - centre);
            const float d = shape == SHAPE_ROUND ? sqrtf(di * di + dj * dj) : (di > dj ? di : dj);
            if (d > rim) continue;
            if (d <= inner) {
                w = 1.0f;
            } else {
                const float t = (d - inner) / (rim - inner);
                w = 0.5f * (1.0f + cosf(3.14159265f * t));
            }
        }
    }
}

// Scans the cells of the shape rows outer, columns inner. The extreme E starts
// at 0 (raise) or 65535 (lower); while it has its start value a cell beyond
// it is no change, so leading water does not make a raise uneven.
void LevelStep(const FOOTPRINT& footprint, int32_t strength, bool raise)
{
    const int32_t start = raise ? 0 : 65535;
    int32_t extreme = start;
    bool uneven = false;
    EachCell(footprint, [&](int32_t row, int32_t column, float) {
        const int32_t h = GetHeight(row, column);
        if (raise ? h < extreme : h > extreme) {
            uneven = true;
        } else if (extreme != start && h != extreme) {
            uneven = true;
            extreme = h;
        } else {
            extreme = h;
        }
    });
    EachCell(footprint, [&](int32_t row, int32_t column, float) {
        const int32_t h = GetHeight(row, column);
        if (uneven && h == extreme) return;
        int32_t changed;
        if (raise) {
            changed = h >= HEIGHT_CEILING - strength ? HEIGHT_CEILING : h + strength;
        } else {
            changed = h <= strength ? 0 : h - strength;
        }
        SetHeight(row, column, static_cast<uint16_t>(changed));
    });
}

void ShiftStep(const FOOTPRINT& footprint, int32_t strength, bool raise)
{
    const float amount = raise ? static_cast<float>(strength) : -static_cast<float>(strength);
    EachCell(footprint,
             [&](int32_t row, int32_t column, float w) { SetExact(row, column, Exact(row, column) + amount * w); });
}

void SmoothStep(const FOOTPRINT& footprint, int32_t strength)
{
    // The footprint and a ring of one cell around it as they are before the
    // step: every cell moves toward the same neighbours' mean, whatever the
    // order of the writes.
    constexpr int32_t AROUND = FOOTPRINT_SIDE_MAX + 2;
    float around[AROUND][AROUND];
    const int32_t side = footprint.size + 1;
    for (int32_t a = 0; a < side + 2; ++a) {
        for (int32_t b = 0; b < side + 2; ++b) {
            around[a][b] = Exact(footprint.row0 - 1 + a, footprint.column0 - 1 + b);
        }
    }
    const float rate = SMOOTH_RATE_MAX * static_cast<float>(strength) / static_cast<float>(BRUSH_STRENGTH_MAX);
    for (int32_t i = 0; i < side; ++i) {
        for (int32_t j = 0; j < side; ++j) {
            const float w = footprint.weight[i][j];
            if (w <= 0.0f) continue;
            const float* above = around[i];
            const float* level = around[i + 1];
            const float* below = around[i + 2];
            const float mean = (above[j] + above[j + 1] + above[j + 2] + level[j] + level[j + 2] + below[j]
                                + below[j + 1] + below[j + 2])
                               * 0.125f;
            const float h = level[j + 1];
            SetExact(footprint.row0 + i, footprint.column0 + j, h + rate * w * (mean - h));
        }
    }
}

void FlattenStep(const FOOTPRINT& footprint, int32_t strength, uint16_t target)
{
    const float goal = target;
    EachCell(footprint, [&](int32_t row, int32_t column, float w) {
        const float h = Exact(row, column);
        const float amount = static_cast<float>(strength) * w;
        if (fabsf(goal - h) <= amount) {
            SetExact(row, column, goal);
        } else {
            SetExact(row, column, goal > h ? h + amount : h - amount);
        }
    });
}

void SyncFineHeights()
{
    for (int32_t cell = 0; cell < MAP_CELLS; ++cell) fine[cell] = HeightMap[cell];
}
