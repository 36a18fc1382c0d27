// rebuild.cpp -- REBUILD and MARKSHORE: camera wrapping, view and world transforms, the patch from the height map
#include "landscape/landscape.h"

#include <math.h>

#include "draw/display.h"
#include "landscape/heightmap.h"

namespace {

constexpr float HEIGHT_SCALE = 0.009f;   // patch units per height unit
constexpr float TILT = 0.5235987f;       // the camera looks 30 degrees down
constexpr float CAMERA_DISTANCE = 30.0f; // radius of the camera's circle, patch units

// Row-vector product: p * (a * b) = (p * a) * b. The sixteen elements are
// contiguous, row by row.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX product{};
    const float* pa = &a._11;
    const float* pb = &b._11;
    float* out = &product._11;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += pa[4 * i + k] * pb[4 * k + j];
            }
            out[4 * i + j] = sum;
        }
    }
    return product;
}

float WrapCamera(float value)
{
    // 127, not 128: [127, 128) drops below 0 and the second loop lifts it back.
    while (value >= 127.0f) {
        value -= 128.0f;
    }
    while (value < 0.0f) {
        value += 128.0f;
    }
    return value;
}

} // namespace

float EyePitch(float eyeHeight)
{
    if (eyeHeight == EYE_HEIGHT) return TILT;
    return TILT + atanf(eyeHeight / CAMERA_DISTANCE) - atanf(EYE_HEIGHT / CAMERA_DISTANCE);
}

int32_t LANDSCAPE::REBUILD()
{
    camX = WrapCamera(camX);
    camZ = WrapCamera(camZ);
    // One correction per call: a heading two turns out needs two rebuilds.
    if (yaw >= 360.0f) {
        yaw -= 360.0f;
    } else if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    const float a = yaw * DEGREES_TO_RADIANS;
    const float cosA = cosf(a);
    const float sinA = sinf(a);

    // Heading: turn about the vertical axis, then 30 units forward.
    D3DMATRIX heading{};
    heading._11 = cosA;
    heading._13 = -sinA;
    heading._22 = 1.0f;
    heading._31 = sinA;
    heading._33 = cosA;
    heading._43 = CAMERA_DISTANCE;
    heading._44 = 1.0f;
    // At the original height the tilt is the constant it always was.
    const bool raised = eyeHeight != EYE_HEIGHT;
    const float cosPitch = raised ? cosf(EyePitch(eyeHeight)) : cosf(TILT);
    const float sinPitch = raised ? sinf(EyePitch(eyeHeight)) : sinf(TILT);
    D3DMATRIX tilt{};
    tilt._11 = 1.0f;
    tilt._22 = cosPitch;
    tilt._23 = -sinPitch;
    tilt._32 = sinPitch;
    tilt._33 = cosPitch;
    tilt._44 = 1.0f;
    view = Multiply(heading, tilt);
    Orthonormalize(view);
    D3DDevice->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    if (fogEye != eyeHeight) SETFOG();

    // The whole cells of the camera pick the cells shown; the fraction slides
    // the patch by up to one cell against the direction of travel.
    const int32_t cellX = static_cast<int32_t>(camX);
    const int32_t cellZ = static_cast<int32_t>(camZ);
    world._41 = -2.0f * (camX - static_cast<float>(cellX));
    world._42 = -eyeHeight;
    world._43 = -2.0f * (camZ - static_cast<float>(cellZ));
    D3DDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);

    D3DMATRIX worldView = Multiply(world, view);
    Orthonormalize(worldView);

    for (int32_t r = 0; r < PATCH_SIZE; ++r) {
        for (int32_t c = 0; c < PATCH_SIZE; ++c) {
            const int32_t i = r * PATCH_SIZE + c;
            const uint16_t h = GetHeight(cellZ + r, cellX + c);
            LANDVERTEX& v = vertices[i];
            v.y = static_cast<float>(h) * HEIGHT_SCALE;
            v.color = h == 0 ? WATER_COLOR : LandColor(h);
            const float* m = &worldView._11;
            for (int k = 0; k < 3; ++k) {
                viewPos[i][k] = v.x * m[k] + v.y * m[4 + k] + v.z * m[8 + k] + m[12 + k];
            }
        }
    }

    // Shores: water next to land, decided on heights so the order is free.
    for (int32_t r = 0; r < PATCH_SIZE; ++r) {
        for (int32_t c = 0; c < PATCH_SIZE; ++c) {
            if (vertices[r * PATCH_SIZE + c].y > 0.0f) {
                MARKSHORE(c - 1, r);
                MARKSHORE(c - 1, r - 1);
                MARKSHORE(c - 1, r + 1);
                MARKSHORE(c + 1, r);
                MARKSHORE(c + 1, r - 1);
                MARKSHORE(c + 1, r + 1);
                MARKSHORE(c, r - 1);
                MARKSHORE(c, r + 1);
            }
        }
    }
    return 0;
}

int32_t LANDSCAPE::MARKSHORE(int32_t column, int32_t row)
{
    if (column >= 0 && column < PATCH_SIZE && row >= 0 && row < PATCH_SIZE) {
        LANDVERTEX& v = vertices[row * PATCH_SIZE + column];
        if (!(v.y > 0.0f)) {
            v.color = SHORE_COLOR;
        }
    }
    return 0;
}
