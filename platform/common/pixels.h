// pixels.h -- plain 16-bit pixel memory and the rectangle work on it
//
// The memory of a DirectDraw surface and the bitmap behind a GDI device context
// are both one block of RGB565 (or 16-bit z) values with a pitch; Blt, BltFast
// and GDI's opaque text backgrounds fill and copy rectangles of it here.
// Rectangles are left/top inside, right/bottom outside. The callers validate
// rectangles against the surfaces; these functions only clip to `clip`.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

namespace w32 {

// One block of pixels; no hidden copies.
struct SurfaceMemory {
    uint16_t* pixels; // first pixel of the top row
    int width;        // pixels
    int height;       // pixels
    int pitch;        // distance between rows, in pixels (uint16 elements)
};

// One flag a row of a block of pixels.
using RowMarks = std::vector<uint8_t>;

// Intersection of two rectangles; empty (right <= left or bottom <= top) when they miss.
RECT IntersectRects(const RECT& a, const RECT& b);
bool IsEmptyRect(const RECT& r);

// Writes `value` into every pixel of `rect` ∩ `clip`.
void FillPixels(const SurfaceMemory& dest, const RECT& rect, const RECT& clip, uint16_t value);

// Copies `srcRect` of `src` onto `destRect` of `dest`, stretching when the sizes
// differ (nearest source pixel: the one under the destination pixel's centre),
// and writes only the destination pixels inside `clip`. `src` and `dest` may
// be the same memory; overlapping parts are read before they are written.
// With `changed` (of dest.height flags), marks the rows whose pixels changed:
// a copy without stretch compares each row as it goes and
// writes and marks only the rows that differ (so an unchanged row costs a
// read, not a write, and its flag stays as it was); any other copy marks every
// row it writes. A copy without stretch leaves out, unread, the destination
// rows flagged in `same` (of dest.height flags): rows known to hold their
// source row already.
void CopyPixels(const SurfaceMemory& dest, const RECT& destRect, const SurfaceMemory& src, const RECT& srcRect,
                const RECT& clip, RowMarks* changed = nullptr, const RowMarks* same = nullptr);

} // namespace w32
