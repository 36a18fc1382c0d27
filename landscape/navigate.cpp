// navigate.cpp -- NAVIGATE: camera motion by elapsed time from the screen-edge bands and the arrow keys
#include "landscape/landscape.h"

#include <math.h>

#include "app/main_window.h"
#include "draw/display.h"

namespace {

constexpr float TRAVEL_SPEED = 0.03f; // cells per millisecond
constexpr float TURN_SPEED = 0.2f;    // degrees per millisecond
constexpr int32_t BAND = 7;           // edge band width, pixels
constexpr float EYE_SPEED = 0.02f;    // patch units per millisecond (Tools: Page Up, Page Down)

} // namespace

// Speeds are per millisecond of the tick count, so the camera moves at the
// same rate whatever the frame rate. The camera is not wrapped here; REBUILD
// does that.
int32_t LANDSCAPE::NAVIGATE()
{
    const uint32_t now = GetTickCount();
    const uint32_t dt = now - lastTick; // unsigned: the 49.7-day wrap does no harm
    lastTick = now;
    frameMs = dt;

    const POINT cursor = CursorInClient();
    const int32_t px = cursor.x;
    const int32_t py = cursor.y;
    const int32_t w = displayMode.width;
    const int32_t h = displayMode.height;

    const float step = static_cast<float>(dt) * TRAVEL_SPEED;
    const float a = yaw * DEGREES_TO_RADIANS;
    // Forward in cells is (-sin a, cos a) along (x, z).
    const float forwardX = -sinf(a) * step;
    const float forwardZ = cosf(a) * step;
    bool moved = false;

    // The top and left bands are 0..6, the bottom and right ones H-6..H and
    // W-6..W, whose last value lies one pixel beyond the visible area.
    if (py >= 0 && py < BAND) {
        camZ += forwardZ;
        camX += forwardX;
        moved = true;
    } else if (py > h - BAND && py <= h) {
        camZ -= forwardZ;
        camX -= forwardX;
        moved = true;
    }

    float b = yaw + 90.0f;
    if (b >= 360.0f) {
        b -= 360.0f;
    } else if (b < 0.0f) {
        b += 360.0f;
    }
    const float side = b * DEGREES_TO_RADIANS;
    if (px >= 0 && px < BAND) {
        camZ += cosf(side) * step;
        camX -= sinf(side) * step;
        moved = true;
    } else if (px > w - BAND && px <= w) {
        camZ -= cosf(side) * step;
        camX += sinf(side) * step;
        moved = true;
    }

    // With the Tools keyword Page Up and Page Down raise and lower the eye.
    if (tools.on && (heldKey == VK_PRIOR || heldKey == VK_NEXT)) {
        const float rise = static_cast<float>(dt) * EYE_SPEED;
        RAISEEYE(heldKey == VK_PRIOR ? rise : -rise);
        return 0;
    }

    switch (heldKey) {
    case VK_LEFT: yaw += static_cast<float>(dt) * TURN_SPEED; break;
    case VK_UP:
        camZ += forwardZ;
        camX += forwardX;
        break;
    case VK_RIGHT: yaw -= static_cast<float>(dt) * TURN_SPEED; break;
    case VK_DOWN:
        camZ -= forwardZ;
        camX -= forwardX;
        break;
    default:
        if (moved) {
            REBUILD();
        }
        return 0;
    }
    REBUILD();
    return 0;
}

void LANDSCAPE::RAISEEYE(float units)
{
    eyeHeight += units;
    if (eyeHeight < EYE_HEIGHT) eyeHeight = EYE_HEIGHT;
    if (eyeHeight > EYE_HEIGHT_MAX) eyeHeight = EYE_HEIGHT_MAX;
    REBUILD();
}

// The view's centre, the axis the camera turns about, lies 17.5 cells past
// the camera position on both axes (the middle of patch cell (17, 17)).
void LANDSCAPE::LOOKAT(int32_t row, int32_t column)
{
    camX = static_cast<float>(column - 17);
    camZ = static_cast<float>(row - 17);
    REBUILD();
}
