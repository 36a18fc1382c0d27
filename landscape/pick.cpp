// pick.cpp -- the pick step: the patch vertex under the cursor, from the camera-space positions of the last REBUILD
#include "landscape/landscape.h"

#include "app/main_window.h"

namespace {

constexpr float PICK_TOLERANCE = 1.0f; // patch units each side of the cursor ray, camera space

} // namespace

int32_t LANDSCAPE::PICKVERTEX(PICK* pick)
{
    const POINT cursor = CursorInClient();

    // The cursor in normalised device coordinates, then the slopes of its ray
    // in camera space: a point on the ray at depth z is (sx z, sy z, z).
    const float fx = static_cast<float>(cursor.x) / (static_cast<float>(width) * 0.5f) - 1.0f;
    const float fy = 1.0f - static_cast<float>(cursor.y) / (static_cast<float>(height) * 0.5f);
    const float sx = fx / projection._11;
    const float sy = fy / projection._22;

    // The border keeps the whole footprint and its outline inside the patch.
    // With the Tools keyword it is just wide enough for that, so that the
    // larger brushes still reach most of the ground in view.
    int32_t first = brushSize + 1;
    int32_t last = 34 - brushSize;
    if (tools.on) {
        const int32_t half = (brushSize + 1) / 2;
        first = half + 1;
        last = 34 - brushSize + half;
    }
    int32_t found = -1;
    float foundZ = 0.0f;
    for (int32_t r = first; r <= last; ++r) {
        for (int32_t c = first; c <= last; ++c) {
            const float* p = viewPos[r * PATCH_SIZE + c];
            const float x = p[0];
            const float y = p[1];
            const float z = p[2];
            const bool nearRay = sx * z - PICK_TOLERANCE < x && x < sx * z + PICK_TOLERANCE
                                 && sy * z - PICK_TOLERANCE < y && y < sy * z + PICK_TOLERANCE;
            // The nearest candidate wins; among equal depths the later one.
            if (nearRay && (found < 0 || z <= foundZ)) {
                found = r * PATCH_SIZE + c;
                foundZ = z;
            }
        }
    }
    if (found < 0) {
        return -1;
    }
    pick->row = found / PATCH_SIZE;
    pick->column = found % PATCH_SIZE;
    return 0;
}
