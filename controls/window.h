// window.h -- WINDOW, a draggable panel with a caption bar and a close button
#pragma once

#include "controls/button.h"
#include "controls/control.h"

constexpr int WINDOW_CAPTION_SIZE = 32; // 31 characters and the terminating zero

struct WINDOW : CONTROL {
    char caption[WINDOW_CAPTION_SIZE] = {}; // always zero-terminated; SETCAPTION cuts longer texts
    int32_t dragX = 0;                      // cursor x (client coordinates) where the current drag began
    int32_t dragY = 0;                      // cursor y where the current drag began
    uint8_t dragging = 0;                   // a drag of the caption bar is in progress
    BUTTON closeButton;                     // 7 x 7 at the caption bar's right end; the window's first child

    WINDOW(); // hidden; the close button attached
};

// Sets the size and keeps the close button 5 pixels inside the right edge. Returns 0.
int32_t SETSIZE(WINDOW* window, int32_t width, int32_t height);
// Copies at most 31 characters of `text` into the caption.
void SETCAPTION(WINDOW* window, const char* text);
// The caption bar of a window whose absolute rectangle is `rect`.
RECT CaptionBar(const RECT& rect);
int32_t DRAW(WINDOW* window);
