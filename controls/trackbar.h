// trackbar.h -- TRACKBAR, a horizontal slider from 0 to a maximum
#pragma once

#include "controls/control.h"

// Called with the slider's userValue and its value, at the end of a drag and
// on every Left or Right arrow key; its result becomes the handler's result.
typedef int32_t (*TRACKBARCALLBACK)(ULONG_PTR userValue, uint32_t value);

struct TRACKBAR : CONTROL {
    uint8_t dragging = 0;      // the left button went down on the slider and is still held
    uint8_t dragPainted = 0;   // a paint has followed the cursor since the drag began
    uint32_t appliedValue = 0; // the value the owner last heard of (or had at the drag's start)
    TRACKBARCALLBACK callback = nullptr;
    ULONG_PTR userValue = 0;
    uint32_t maximum = 0; // largest value
    uint32_t value = 0;   // 0..maximum; a larger value written by the owner is cut at the next paint

    TRACKBAR(); // height 15
};

// The value for a cursor at client x `cursorX` on a slider whose absolute
// rectangle spans [left, right) (what a drag sets at each paint).
uint32_t TrackbarValueAt(const RECT& rect, uint32_t maximum, int32_t cursorX);
// The thumb's offset from the slider's left edge for `value` (0 at value 0,
// width - 10 at the maximum).
uint32_t TrackbarThumbOffset(int32_t width, uint32_t value, uint32_t maximum);

int32_t DRAW(TRACKBAR* trackbar);
