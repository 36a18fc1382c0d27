// tool_brush.cpp -- the brush step of the Tools keyword: steps by stroke time, the chosen tool, the round outline
#include "landscape/landscape.h"

#include <math.h>

#include "draw/display.h"
#include "landscape/heightmap.h"

namespace {

constexpr int32_t RING_SEGMENTS = 48;

// The height of the ground at a fractional patch position, between the four
// vertices around it; the position lies inside the patch.
float GroundAt(const LANDVERTEX* vertices, float row, float column)
{
    int32_t r = static_cast<int32_t>(floorf(row));
    int32_t c = static_cast<int32_t>(floorf(column));
    if (r > PATCH_SIZE - 2) r = PATCH_SIZE - 2;
    if (c > PATCH_SIZE - 2) c = PATCH_SIZE - 2;
    if (r < 0) r = 0;
    if (c < 0) c = 0;
    const float fr = row - static_cast<float>(r);
    const float fc = column - static_cast<float>(c);
    const float top = vertices[r * PATCH_SIZE + c].y * (1.0f - fc) + vertices[r * PATCH_SIZE + c + 1].y * fc;
    const float bottom =
        vertices[(r + 1) * PATCH_SIZE + c].y * (1.0f - fc) + vertices[(r + 1) * PATCH_SIZE + c + 1].y * fc;
    return top * (1.0f - fr) + bottom * fr;
}

} // namespace

uint32_t LANDSCAPE::TOOLSTEPS()
{
    if (!tools.stroking) {
        tools.stroking = 1;
        tools.carry = 0;
        return 1;
    }
    const uint32_t ms = frameMs < BRUSH_FRAME_MS_LIMIT ? frameMs : BRUSH_FRAME_MS_LIMIT;
    const uint32_t due = tools.carry + ms * BRUSH_STEPS_PER_SECOND;
    tools.carry = due % 1000;
    return due / 1000;
}

// Either button works the chosen tool; with Raise the right one lowers. When
// a frame is due more than one step, the ground is rebuilt and picked again
// between them, as the frames of a faster machine would: the stroke is the
// same whatever the frame rate.
void LANDSCAPE::TOOLEDIT(PICK pick)
{
    if (mouseState != MOUSE_RAISE && mouseState != MOUSE_LOWER) return;
    const bool first = !tools.stroking;
    const uint32_t steps = TOOLSTEPS();
    const int32_t cellX = static_cast<int32_t>(camX);
    const int32_t cellZ = static_cast<int32_t>(camZ);
    if (first) {
        SyncFineHeights();
        tools.flattenTarget = GetHeight(cellZ + pick.row, cellX + pick.column);
    }
    if (steps == 0) return;

    const int32_t half = (brushSize + 1) / 2;
    FOOTPRINT footprint;
    ShapeFootprint(&footprint, brushSize, tools.shape, tools.falloff);
    const bool raise = mouseState == MOUSE_RAISE;
    for (uint32_t n = 0; n < steps; ++n) {
        if (n > 0) {
            REBUILD();
            if (PICKVERTEX(&pick) < 0) return;
        }
        footprint.row0 = cellZ + pick.row - half;
        footprint.column0 = cellX + pick.column - half;
        switch (tools.tool) {
        case TOOL_SMOOTH: SmoothStep(footprint, brushStrength); break;
        case TOOL_FLATTEN: FlattenStep(footprint, brushStrength, tools.flattenTarget); break;
        default:
            // Without falloff, the original brush with its levelling.
            if (tools.falloff == 0)
                LevelStep(footprint, brushStrength, raise);
            else
                ShiftStep(footprint, brushStrength, raise);
            break;
        }
    }
    REBUILD();
}

void LANDSCAPE::ROUNDOUTLINE(PICK pick)
{
    const int32_t s = brushSize;
    const int32_t half = (s + 1) / 2;
    const float centreRow = static_cast<float>(pick.row - half) + static_cast<float>(s) * 0.5f;
    const float centreColumn = static_cast<float>(pick.column - half) + static_cast<float>(s) * 0.5f;
    const float radius = static_cast<float>(s) * 0.5f;
    D3DVERTEX ring[RING_SEGMENTS];
    WORD lines[2 * RING_SEGMENTS];
    for (int32_t k = 0; k < RING_SEGMENTS; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(RING_SEGMENTS);
        const float row = centreRow + radius * sinf(angle);
        const float column = centreColumn + radius * cosf(angle);
        D3DVERTEX v{};
        v.x = 2.0f * column - 35.0f;
        v.y = GroundAt(vertices, row, column);
        v.z = 2.0f * row - 35.0f;
        v.ny = 1.0f;
        ring[k] = v;
        lines[2 * k] = static_cast<WORD>(k);
        lines[2 * k + 1] = static_cast<WORD>((k + 1) % RING_SEGMENTS);
    }
    D3DDevice->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, ring, RING_SEGMENTS, lines, 2 * RING_SEGMENTS, 0);
}
