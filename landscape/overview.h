// overview.h -- OVERVIEW, the whole height map from above, with the patch in view and the camera; a click moves there
//
// One pixel a cell at scale 1 (a square of scale x scale pixels otherwise):
// column c, row r of the height map at (left + c scale, top + r scale) of the
// control, in the terrain's colours (water, shore, land by height, unlit).
// Over it the outline of the 36 x 36 patch in white and the camera in red (a
// dot where the eye is, a line to the centre of the view). It is drawn from
// the height map every frame, so it follows every edit as it happens.
//
// A press on it, and every frame of a drag after it, centres the view on the
// cell under the cursor (LANDSCAPE::LOOKAT); the cursor beyond the picture
// keeps to its edge.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "controls/control.h"
#include "landscape/heightmap.h"

struct LANDSCAPE;

constexpr COLORREF OVERVIEW_PATCH_COLOUR = 0xFFFFFF;  // GDI colour of the patch outline
constexpr COLORREF OVERVIEW_CAMERA_COLOUR = 0x0000FF; // GDI colour (red) of the camera

struct OVERVIEW : CONTROL {
    struct LANDSCAPE* landscape = nullptr; // the view it shows and moves
    int32_t scale = 1;                     // pixels per cell; the owner sets width = height = 128 x scale
    uint8_t dragging = 0;                  // the left button went down on the picture and is still held

    OVERVIEW();
};

// The GDI colour the overview gives height-map cell (row, column): water,
// shore (water with land among its eight neighbours, across the wrap too) or
// land by height, the colours of the patch's vertices.
COLORREF OverviewColour(int32_t row, int32_t column);

int32_t DRAW(OVERVIEW* overview);
