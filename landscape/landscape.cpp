// landscape.cpp -- LANDSCAPE construction: camera defaults, the fixed patch grid and its triangle list
#include "landscape/landscape.h"

LANDSCAPE::LANDSCAPE()
{
    // Projection: x and y scaled by 2 (field of view 2 atan(1/2)), w = z, depth
    // (z - 1) / z: the near plane is z = 1 and there is no far plane. _22 gets
    // the display's aspect at device set-up.
    projection._11 = 2.0f;
    projection._22 = 2.0f;
    projection._33 = 1.0f;
    projection._34 = 1.0f;
    projection._43 = -1.0f;
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    handler = LandscapeHandler;

    for (int32_t r = 0; r < PATCH_SIZE; ++r) {
        for (int32_t c = 0; c < PATCH_SIZE; ++c) {
            LANDVERTEX& v = vertices[r * PATCH_SIZE + c];
            v.x = static_cast<float>(2 * c - 35);
            v.y = 0.0f;
            v.z = static_cast<float>(2 * r - 35);
            v.nx = 0.0f;
            v.ny = 1.0f;
            v.nz = 0.0f;
            v.color = WATER_COLOR;
            v.tu = v.tv = 0.0f;
        }
    }
    // Two triangles per cell, clockwise seen from above, so front faces under
    // the device's default culling of counter-clockwise faces.
    int32_t n = 0;
    for (int32_t r = 0; r < PATCH_SIZE - 1; ++r) {
        for (int32_t c = 0; c < PATCH_SIZE - 1; ++c) {
            const uint16_t b = static_cast<uint16_t>(r * PATCH_SIZE + c);
            indices[n++] = b;
            indices[n++] = static_cast<uint16_t>(b + 36);
            indices[n++] = static_cast<uint16_t>(b + 1);
            indices[n++] = static_cast<uint16_t>(b + 36);
            indices[n++] = static_cast<uint16_t>(b + 37);
            indices[n++] = static_cast<uint16_t>(b + 1);
        }
    }
}
