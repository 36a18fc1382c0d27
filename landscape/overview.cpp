// overview.cpp -- OVERVIEW: the height map from above with the patch and the camera; clicks and drags move the view
#include "landscape/overview.h"

#include <math.h>

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/palette.h"
#include "landscape/landscape.h"

namespace {

// Cells from the camera position to the centre of the view, on both axes,
// and from the eye back to that centre along the heading (30 patch units).
constexpr float VIEW_CENTRE = 17.5f;
constexpr float EYE_BACK = 15.0f;

COLORREF FromD3D(D3DCOLOR colour)
{
    return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// The cell under the cursor, kept to the map.
void CellUnderCursor(OVERVIEW* overview, int32_t* row, int32_t* column)
{
    RECT r;
    GETRECT(overview, &r);
    const POINT cursor = CursorInClient();
    const int32_t scale = overview->scale > 0 ? overview->scale : 1;
    int32_t c = (cursor.x - r.left) / scale;
    int32_t rr = (cursor.y - r.top) / scale;
    if (cursor.x < r.left) c = 0;
    if (cursor.y < r.top) rr = 0;
    *column = c < MAP_SIZE ? c : MAP_SIZE - 1;
    *row = rr < MAP_SIZE ? rr : MAP_SIZE - 1;
}

void MoveView(OVERVIEW* overview)
{
    if (!overview->landscape) return;
    int32_t row = 0;
    int32_t column = 0;
    CellUnderCursor(overview, &row, &column);
    overview->landscape->LOOKAT(row, column);
}

int32_t OverviewHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    OVERVIEW* overview = static_cast<OVERVIEW*>(control);
    switch (message) {
    case WM_PAINT: return DRAW(overview);
    case WM_KILLFOCUS: overview->dragging = 0; return 0;
    case WM_LBUTTONDOWN:
        if (ISENABLED(overview)) {
            overview->dragging = 1;
            MoveView(overview);
        }
        return 0;
    case WM_LBUTTONUP:
        if (overview->dragging) {
            overview->dragging = 0;
            MoveView(overview);
        }
        return 0;
    }
    return 0;
}

// A map cell's square, wrapped onto the map.
void PutCell(HDC dc, const RECT& r, int32_t scale, int32_t row, int32_t column, COLORREF colour)
{
    const int32_t x = r.left + WrapCell(column) * scale;
    const int32_t y = r.top + WrapCell(row) * scale;
    for (int32_t dy = 0; dy < scale; ++dy)
        for (int32_t dx = 0; dx < scale; ++dx) SetPixel(dc, x + dx, y + dy, colour);
}

// The patch's 36 x 36 vertices, outlined on the cells they show.
void DrawPatch(HDC dc, const RECT& r, int32_t scale, const struct LANDSCAPE& land)
{
    const int32_t row0 = static_cast<int32_t>(land.camZ);
    const int32_t column0 = static_cast<int32_t>(land.camX);
    for (int32_t k = 0; k < PATCH_SIZE; ++k) {
        PutCell(dc, r, scale, row0, column0 + k, OVERVIEW_PATCH_COLOUR);
        PutCell(dc, r, scale, row0 + PATCH_SIZE - 1, column0 + k, OVERVIEW_PATCH_COLOUR);
        PutCell(dc, r, scale, row0 + k, column0, OVERVIEW_PATCH_COLOUR);
        PutCell(dc, r, scale, row0 + k, column0 + PATCH_SIZE - 1, OVERVIEW_PATCH_COLOUR);
    }
}

// The eye as a dot of three by three cells and the line of sight from it to
// the centre of the view; forward is (-sin a, cos a) along (x, z).
void DrawCamera(HDC dc, const RECT& r, int32_t scale, const struct LANDSCAPE& land)
{
    const float a = land.yaw * DEGREES_TO_RADIANS;
    const float forwardColumn = -sinf(a);
    const float forwardRow = cosf(a);
    const float centreColumn = land.camX + VIEW_CENTRE;
    const float centreRow = land.camZ + VIEW_CENTRE;
    const float eyeColumn = centreColumn - EYE_BACK * forwardColumn;
    const float eyeRow = centreRow - EYE_BACK * forwardRow;
    const int32_t steps = static_cast<int32_t>(EYE_BACK) * 2;
    for (int32_t k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        PutCell(dc, r, scale, static_cast<int32_t>(floorf(eyeRow + t * (centreRow - eyeRow))),
                static_cast<int32_t>(floorf(eyeColumn + t * (centreColumn - eyeColumn))), OVERVIEW_CAMERA_COLOUR);
    }
    const int32_t row = static_cast<int32_t>(floorf(eyeRow));
    const int32_t column = static_cast<int32_t>(floorf(eyeColumn));
    for (int32_t up = -1; up <= 1; ++up)
        for (int32_t across = -1; across <= 1; ++across)
            PutCell(dc, r, scale, row + up, column + across, OVERVIEW_CAMERA_COLOUR);
}

void OverviewPicture(CONTROL* control, HDC dc)
{
    OVERVIEW* overview = static_cast<OVERVIEW*>(control);
    // During a drag the view follows the cursor once per frame.
    if (overview->dragging) MoveView(overview);
    RECT r;
    GETRECT(overview, &r);
    const int32_t scale = overview->scale > 0 ? overview->scale : 1;
    // Sunk into the face it lies on, like the slider's groove.
    const RECT frame = {r.left - 1, r.top - 1, r.left + MAP_SIZE * scale, r.top + MAP_SIZE * scale};
    BevelBox(dc, DARK_EDGE, LIGHT_EDGE, frame);
    for (int32_t row = 0; row < MAP_SIZE; ++row)
        for (int32_t column = 0; column < MAP_SIZE; ++column)
            PutCell(dc, r, scale, row, column, OverviewColour(row, column));
    if (overview->landscape) {
        DrawPatch(dc, r, scale, *overview->landscape);
        DrawCamera(dc, r, scale, *overview->landscape);
    }
}

} // namespace

OVERVIEW::OVERVIEW()
{
    handler = OverviewHandler;
}

COLORREF OverviewColour(int32_t row, int32_t column)
{
    const uint16_t h = GetHeight(row, column);
    if (h > 0) return FromD3D(LandColor(h));
    for (int32_t up = -1; up <= 1; ++up)
        for (int32_t across = -1; across <= 1; ++across)
            if (GetHeight(row + up, column + across) > 0) return FromD3D(SHORE_COLOR);
    return FromD3D(WATER_COLOR);
}

int32_t DRAW(OVERVIEW* overview)
{
    return DrawControl(overview, "OVERVIEW::DRAW GetDC", 153, OverviewPicture);
}
