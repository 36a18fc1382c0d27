// drawing.h -- the toolkit's drawing functions on a device context
#pragma once

#include <windows.h>

// Fills left <= x < right, top <= y < bottom.
void FillBox(HDC dc, COLORREF colour, RECT rect);
// One-pixel outline through the four corner coordinates (right column x = right,
// bottom row y = bottom: one pixel outside what FillBox covers).
void FrameBox(HDC dc, COLORREF colour, RECT rect);
// The same outline, left/top in `topLeft`, right/bottom in `bottomRight`.
void BevelBox(HDC dc, COLORREF topLeft, COLORREF bottomRight, RECT rect);
// The toolkit font ("MS Sans Serif", height 8); the caller selects and deletes it.
HFONT CreateToolkitFont();
