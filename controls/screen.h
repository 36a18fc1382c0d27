// screen.h -- SCREEN, the root of the control tree and the router of input
#pragma once

#include "controls/control.h"

// The SCREEN's handler: hit testing, focus and routing of input.
int32_t ScreenHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam);

struct SCREEN : CONTROL {
    CONTROL* focus = nullptr;        // receives the forwarded messages
    CONTROL* defaultFocus = nullptr; // takes over when the focus cannot receive

    // constexpr: the one SCREEN is made at compile time, before every other
    // global control is constructed.
    constexpr SCREEN() { handler = ScreenHandler; }
};

// The control under the cursor (deepest visible one), or nullptr.
CONTROL* HITTEST(struct SCREEN* screen);
// 1 when `control` already was the focus, else 0.
int32_t CHANGEFOCUS(struct SCREEN* screen, CONTROL* control);

// The one root, constructed before every other control. It hears the display
// device's notice of a new device and broadcasts CM_DEVICEREADY to the tree.
extern struct SCREEN SCREEN;
