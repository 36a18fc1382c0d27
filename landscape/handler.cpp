// handler.cpp -- LandscapeHandler: paint, device set-up, and the mouse, key and wheel state it records
#include "landscape/landscape.h"

namespace {

constexpr float WHEEL_TURN = 7.0f; // degrees per wheel message, whatever its delta
constexpr float WHEEL_EYE = 2.0f;  // patch units per notch with Ctrl held (Tools)

} // namespace

int32_t LandscapeHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    struct LANDSCAPE* landscape = static_cast<struct LANDSCAPE*>(control);
    switch (message) {
    case WM_PAINT: return landscape->DRAW();
    case WM_KEYDOWN: landscape->heldKey = static_cast<uint16_t>(wParam & 0xFFFF); return 0;
    case WM_KEYUP:
        // Only the key held last is tracked: releasing another one changes nothing.
        if (static_cast<uint16_t>(wParam & 0xFFFF) == landscape->heldKey) {
            landscape->heldKey = 0;
        }
        return 0;
    case WM_LBUTTONDOWN:
        landscape->mouseState = MOUSE_RAISE;
        landscape->tools.stroking = 0; // a new stroke
        return 0;
    case WM_RBUTTONDOWN:
        landscape->mouseState = MOUSE_LOWER;
        landscape->tools.stroking = 0;
        return 0;
    case WM_MBUTTONDOWN: landscape->mouseState = MOUSE_MIDDLE; return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Any release ends the edit, whichever button went down.
        landscape->mouseState = MOUSE_NONE;
        return 0;
    case WM_MOUSEWHEEL:
        // With the Tools keyword, Ctrl and the wheel move the eye: a notch
        // forward brings it down toward the ground, one backward lifts it.
        if (landscape->tools.on && (wParam & MK_CONTROL)) {
            const bool forward = static_cast<int32_t>(static_cast<uint32_t>(wParam & 0xFFFFFFFFu)) > 0;
            landscape->RAISEEYE(forward ? -WHEEL_EYE : WHEEL_EYE);
            return 0;
        }
        // The wheel delta sits in the high word, so the sign of the low 32 bits
        // taken as signed is the sign of the delta.
        if (static_cast<int32_t>(static_cast<uint32_t>(wParam & 0xFFFFFFFFu)) > 0) {
            landscape->yaw += WHEEL_TURN;
        } else {
            landscape->yaw -= WHEEL_TURN;
        }
        landscape->REBUILD();
        return 0;
    case WM_KILLFOCUS:
        // Keys and buttons released from now on go elsewhere (another
        // control, another application): nothing stays held for good.
        landscape->heldKey = 0;
        landscape->mouseState = MOUSE_NONE;
        return 0;
    case CM_DEVICEREADY: landscape->SETUPDEVICE(); return 0;
    default: return 0;
    }
}
