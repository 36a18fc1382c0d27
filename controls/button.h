// button.h -- BUTTON, a push button with a centred label and a click callback
#pragma once

#include "controls/control.h"

// Called once per click with the button's userValue; its result becomes the
// result of the handler call that completed the click.
typedef int32_t (*BUTTONCALLBACK)(ULONG_PTR userValue);

constexpr int BUTTON_LABEL_SIZE = 32; // 31 characters and the terminating zero

struct BUTTON : CONTROL {
    char label[BUTTON_LABEL_SIZE] = {}; // always zero-terminated; SETLABEL cuts longer texts
    uint8_t pressed = 0;                // a press (mouse, Return or Space) is in progress
    uint8_t latched = 0;                // set by the owner: shown pushed in for good (the chosen one of a group)
    BUTTONCALLBACK callback = nullptr;
    ULONG_PTR userValue = 0; // pointer-sized: the window's close button keeps its window here

    BUTTON();
};

// Copies at most 31 characters of `text` into the label.
void SETLABEL(BUTTON* button, const char* text);
int32_t DRAW(BUTTON* button);
