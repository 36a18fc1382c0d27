// label.h -- LABEL, a line of text on a window's face: its own text, or the text its owner gives at every paint
#pragma once

#include <stddef.h>

#include "controls/control.h"

constexpr int LABEL_TEXT_SIZE = 32; // 31 characters and the terminating zero

// Writes the label's text (at most size - 1 characters and a zero) for its
// owner's userValue; asked at every paint, so the text follows what it names.
typedef void (*LABELTEXT)(ULONG_PTR userValue, char* text, size_t size);

struct LABEL : CONTROL {
    char text[LABEL_TEXT_SIZE] = {}; // always zero-terminated; SETTEXT cuts longer texts
    LABELTEXT textOf = nullptr;      // when set, it writes `text` before every paint
    ULONG_PTR userValue = 0;

    LABEL();
};

// Copies at most 31 characters of `text` into the label.
void SETTEXT(LABEL* label, const char* text);
// Black text in the toolkit font (grey while disabled) from the left edge,
// centred on the height, cut at the rectangle; no background.
int32_t DRAW(LABEL* label);
