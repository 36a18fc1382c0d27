// blit.h -- the pixel work behind Blt and BltFast, on plain surface memory
//
// Rectangles are left/top inside, right/bottom outside. The callers validate
// rectangles against the surfaces; these functions only clip to `clip`.
#pragma once

#include <windows.h>

#include "ddraw/surface_memory.h"

namespace w32::ddraw {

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

} // namespace w32::ddraw
