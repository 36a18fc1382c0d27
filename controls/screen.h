// screen.h -- SCREEN, the root of the control tree and the router of input
#pragma once

#include "controls/control.h"

struct SCREEN : CONTROL {
    CONTROL* focus = nullptr;        // receives the forwarded messages
    CONTROL* defaultFocus = nullptr; // takes over when the focus cannot receive

    SCREEN();
};

// The control under the cursor (deepest visible one), or nullptr.
CONTROL* HITTEST(struct SCREEN* screen);
// 1 when `control` already was the focus, else 0.
int32_t CHANGEFOCUS(struct SCREEN* screen, CONTROL* control);

// The one root, constructed before every other control (shell/editor_screen.cpp).
extern struct SCREEN SCREEN;
