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

namespace w32 {

// One block of pixels; no hidden copies.
struct SurfaceMemory {
    uint16_t* pixels; // first pixel of the top row
    int width;        // pixels
    int height;       // pixels
    int pitch;        // distance between rows, in pixels (uint16 elements)
};

// Intersection of two rectangles; empty (right <= left or bottom <= top) when they miss.
RECT IntersectRects(const RECT& a, const RECT& b);
bool IsEmptyRect(const RECT& r);

// Writes `value` into every pixel of `rect` ∩ `clip`.
void FillPixels(const SurfaceMemory& dest, const RECT& rect, const RECT& clip, uint16_t value);

// Copies `srcRect` of `src` onto `destRect` of `dest`, stretching when the sizes
// differ (nearest source pixel: the one under the destination pixel's centre),
// and writes only the destination pixels inside `clip`. `src` and `dest` may
// be the same memory; overlapping parts are read before they are written.
void CopyPixels(const SurfaceMemory& dest, const RECT& destRect, const SurfaceMemory& src, const RECT& srcRect,
                const RECT& clip);

} // namespace w32
