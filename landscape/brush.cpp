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

} // namespace

int32_t LANDSCAPE::BRUSH(PICK pick)
{
    const int32_t r = pick.row;
    const int32_t c = pick.column;
    const int32_t s = brushSize;
    const int32_t half = (s + 1) / 2; // rounded up: odd footprints lean toward the high end
    const int32_t row0 = r - half;
    const int32_t column0 = c - half;

    if (s == 0) {
        // A cross of four lines around the picked vertex.
        D3DVERTEX cross[5] = {
            OutlineVertex(vertices[r * PATCH_SIZE + c]),       OutlineVertex(vertices[(r - 1) * PATCH_SIZE + c]),
            OutlineVertex(vertices[(r + 1) * PATCH_SIZE + c]), OutlineVertex(vertices[r * PATCH_SIZE + c + 1]),
            OutlineVertex(vertices[r * PATCH_SIZE + c - 1]),
        };
        WORD lines[8] = {1, 0, 2, 0, 3, 0, 4, 0};
        D3DDevice->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, cross, 5, lines, 8, 0);
    } else {
        // The closed rim of the footprint: 4s vertices walked around it, 4s lines.
        D3DVERTEX* rim = new (std::nothrow) D3DVERTEX[4 * s];
        WORD* lines = new (std::nothrow) WORD[8 * s];
        if (rim == nullptr || lines == nullptr) {
            // No outline this frame, and no edit the user could not see.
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
    }

    if (mouseState == MOUSE_RAISE) {
        RAISE(column0, row0);
    } else if (mouseState == MOUSE_LOWER) {
        LOWER(column0, row0);
    }
    return 0;
}

// Both edits scan the footprint rows outer, columns inner, and level first:
// in an uneven footprint the extreme cells wait until the others catch up.
void LANDSCAPE::RAISE(int32_t column, int32_t row)
{
    const int32_t s = brushSize;
    const int32_t k = brushStrength;
    const int32_t baseRow = static_cast<int32_t>(camZ) + row;
    const int32_t baseColumn = static_cast<int32_t>(camX) + column;

    // E starts at 0, which is also water: leading cells at 0 are never
    // compared with what follows.
    int32_t highest = 0;
    bool uneven = false;
    for (int32_t i = 0; i <= s; ++i) {
        for (int32_t j = 0; j <= s; ++j) {
            const int32_t h = GetHeight(baseRow + i, baseColumn + j);
            if (h < highest) {
                uneven = true;
            } else if (highest != 0 && h != highest) {
                uneven = true;
                highest = h;
            } else {
                highest = h;
            }
        }
    }
    for (int32_t i = 0; i <= s; ++i) {
        for (int32_t j = 0; j <= s; ++j) {
            const int32_t h = GetHeight(baseRow + i, baseColumn + j);
            if (uneven && h == highest) {
                continue;
            }
            const int32_t raised = h >= HEIGHT_CEILING - k ? HEIGHT_CEILING : h + k;
            SetHeight(baseRow + i, baseColumn + j, static_cast<uint16_t>(raised));
        }
    }
    REBUILD();
}

void LANDSCAPE::LOWER(int32_t column, int32_t row)
{
    const int32_t s = brushSize;
    const int32_t k = brushStrength;
    const int32_t baseRow = static_cast<int32_t>(camZ) + row;
    const int32_t baseColumn = static_cast<int32_t>(camX) + column;

    int32_t lowest = 65535;
    bool uneven = false;
    for (int32_t i = 0; i <= s; ++i) {
        for (int32_t j = 0; j <= s; ++j) {
            const int32_t h = GetHeight(baseRow + i, baseColumn + j);
            if (h > lowest) {
                uneven = true;
            } else if (lowest != 65535 && h != lowest) {
                uneven = true;
                lowest = h;
            } else {
                lowest = h;
            }
        }
    }
    for (int32_t i = 0; i <= s; ++i) {
        for (int32_t j = 0; j <= s; ++j) {
            const int32_t h = GetHeight(baseRow + i, baseColumn + j);
            if (uneven && h == lowest) {
                continue;
            }
            const int32_t lowered = h <= k ? 0 : h - k;
            SetHeight(baseRow + i, baseColumn + j, static_cast<uint16_t>(lowered));
        }
    }
    REBUILD();
}
