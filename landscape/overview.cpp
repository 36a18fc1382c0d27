// overview.cpp -- OVERVIEW: the height map from above with the patch and the camera; clicks and drags move the view
#include "landscape/overview.h"

#include <math.h>
#include <windows.h>
#include <wingdi.h>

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

// The picture, one 0x00RRGGBB pixel a cell, rows from the top down: built
// anew every frame and handed to GDI in one call.
uint32_t picture[MAP_CELLS];

// A cell of the picture, wrapped onto the map.
void PutCell(int32_t row, int32_t column, uint32_t colour)
{
    picture[CellIndex(row, column)] = colour;
}

uint32_t Pixel(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The patch's 36 x 36 vertices, outlined on the cells they show.
void DrawPatch(const struct LANDSCAPE& land)
{
    const int32_t row0 = static_cast<int32_t>(land.camZ);
    const int32_t column0 = static_cast<int32_t>(land.camX);
    const uint32_t colour = Pixel(OVERVIEW_PATCH_COLOUR);
    for (int32_t k = 0; k < PATCH_SIZE; ++k) {
        PutCell(row0, column0 + k, colour);
        PutCell(row0 + PATCH_SIZE - 1, column0 + k, colour);
        PutCell(row0 + k, column0, colour);
        PutCell(row0 + k, column0 + PATCH_SIZE - 1, colour);
    }
}

// The eye as a dot of three by three cells and the line of sight from it to
// the centre of the view; forward is (-sin a, cos a) along (x, z).
void DrawCamera(const struct LANDSCAPE& land)
{
    const uint32_t colour = Pixel(OVERVIEW_CAMERA_COLOUR);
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
        PutCell(static_cast<int32_t>(floorf(eyeRow + t * (centreRow - eyeRow))),
                static_cast<int32_t>(floorf(eyeColumn + t * (centreColumn - eyeColumn))), colour);
    }
    const int32_t row = static_cast<int32_t>(floorf(eyeRow));
    const int32_t column = static_cast<int32_t>(floorf(eyeColumn));
    for (int32_t up = -1; up <= 1; ++up)
        for (int32_t across = -1; across <= 1; ++across) PutCell(row + up, column + across, colour);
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
        for (int32_t column = 0; column < MAP_SIZE; ++column) PutCell(row, column, Pixel(OverviewColour(row, column)));
    if (overview->landscape) {
        DrawPatch(*overview->landscape);
        DrawCamera(*overview->landscape);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = MAP_SIZE;
    info.bmiHeader.biHeight = -MAP_SIZE; // rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, r.left, r.top, MAP_SIZE * scale, MAP_SIZE * scale, 0, 0, MAP_SIZE, MAP_SIZE, picture, &info,
                  DIB_RGB_COLORS, SRCCOPY);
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
    return DrawControl(overview, "OVERVIEW::DRAW GetDC", 170, OverviewPicture);
}
