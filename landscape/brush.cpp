// brush.cpp -- the brush step: the red outline around the pick, and RAISE and LOWER on the height map
#include "landscape/landscape.h"

#include <new>

#include "draw/display.h"
#include "landscape/heightmap.h"

namespace {

// An outline vertex on the terrain: the patch vertex's position, before the
// world transform, with an upward normal.
D3DVERTEX OutlineVertex(const LANDVERTEX& v)
{
    D3DVERTEX out{};
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    out.ny = 1.0f;
    return out;
}

// The footprint's outline: for size 0 a cross of four lines around the
// picked vertex, otherwise the closed rim through the outermost vertices
// (4s of them, 4s lines). -1 when its arrays could not be had.
int32_t DrawRim(const LANDVERTEX* vertices, int32_t r, int32_t c, int32_t s)
{
    const int32_t half = (s + 1) / 2;
    const int32_t row0 = r - half;
    const int32_t column0 = c - half;
    if (s == 0) {
        D3DVERTEX cross[5] = {
            OutlineVertex(vertices[r * PATCH_SIZE + c]),       OutlineVertex(vertices[(r - 1) * PATCH_SIZE + c]),
            OutlineVertex(vertices[(r + 1) * PATCH_SIZE + c]), OutlineVertex(vertices[r * PATCH_SIZE + c + 1]),
            OutlineVertex(vertices[r * PATCH_SIZE + c - 1]),
        };
        WORD lines[8] = {1, 0, 2, 0, 3, 0, 4, 0};
        D3DDevice->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, cross, 5, lines, 8, 0);
        return 0;
    }
    D3DVERTEX* rim = new (std::nothrow) D3DVERTEX[4 * s];
    WORD* lines = new (std::nothrow) WORD[8 * s];
    if (rim == nullptr || lines == nullptr) {
        delete[] rim;
        delete[] lines;
        return -1;
    }
    int32_t n = 0;
    for (int32_t j = 0; j <= s; ++j) {
        rim[n++] = OutlineVertex(vertices[row0 * PATCH_SIZE + column0 + j]);
    }
    for (int32_t i = 1; i <= s; ++i) {
        rim[n++] = OutlineVertex(vertices[(row0 + i) * PATCH_SIZE + column0 + s]);
    }
    for (int32_t j = s - 1; j >= 0; --j) {
        rim[n++] = OutlineVertex(vertices[(row0 + s) * PATCH_SIZE + column0 + j]);
    }
    for (int32_t i = s - 1; i >= 1; --i) {
        rim[n++] = OutlineVertex(vertices[(row0 + i) * PATCH_SIZE + column0]);
    }
    for (int32_t k = 0; k < 4 * s; ++k) {
        lines[2 * k] = static_cast<WORD>(k);
        lines[2 * k + 1] = static_cast<WORD>((k + 1) % (4 * s));
    }
    D3DDevice->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, rim, static_cast<DWORD>(4 * s), lines,
                                    static_cast<DWORD>(8 * s), 0);
    delete[] rim;
    delete[] lines;
    return 0;
}

// A whole square footprint of brushSize at corner (column, row) of the patch.
FOOTPRINT SquareFootprint(const struct LANDSCAPE& land, int32_t column, int32_t row)
{
    FOOTPRINT footprint;
    ShapeFootprint(&footprint, land.brushSize, SHAPE_SQUARE, 0);
    footprint.row0 = static_cast<int32_t>(land.camZ) + row;
    footprint.column0 = static_cast<int32_t>(land.camX) + column;
    return footprint;
}

} // namespace

int32_t LANDSCAPE::BRUSH(PICK pick)
{
    if (tools.on && tools.shape == SHAPE_ROUND && brushSize > 0) {
        ROUNDOUTLINE(pick);
    } else if (DrawRim(vertices, pick.row, pick.column, brushSize) < 0) {
        // No outline this frame, and no edit the user could not see.
        return -1;
    }
    if (tools.on) {
        TOOLEDIT(pick);
        return 0;
    }

    const int32_t half = (brushSize + 1) / 2; // rounded up: odd footprints lean toward the high end
    const int32_t row0 = pick.row - half;
    const int32_t column0 = pick.column - half;
    if (mouseState == MOUSE_RAISE) {
        RAISE(column0, row0);
    } else if (mouseState == MOUSE_LOWER) {
        LOWER(column0, row0);
    }
    return 0;
}

// Both edits level first: in an uneven footprint the extreme cells wait until
// the others catch up (LevelStep).
void LANDSCAPE::RAISE(int32_t column, int32_t row)
{
    LevelStep(SquareFootprint(*this, column, row), brushStrength, true);
    REBUILD();
}

void LANDSCAPE::LOWER(int32_t column, int32_t row)
{
    LevelStep(SquareFootprint(*this, column, row), brushStrength, false);
    REBUILD();
}
