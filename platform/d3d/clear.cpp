// clear.cpp -- rectangle fills of colour and depth
#include "clear.h"

#include <stddef.h>

#include <algorithm>

namespace w32::d3d {
namespace {

void Fill(uint16_t* base, int pitch, int left, int top, int right, int bottom, uint16_t value)
{
    int w = right - left;
    if (pitch == w || (left == 0 && w == pitch)) { // contiguous rows: one run
        std::fill_n(base + (ptrdiff_t)top * pitch, (ptrdiff_t)w * (bottom - top), value);
        return;
    }
    for (int y = top; y < bottom; ++y) std::fill_n(base + (ptrdiff_t)y * pitch + left, w, value);
}

} // namespace

void ClearRect(const RenderTarget& rt, int left, int top, int right, int bottom, bool target, uint16_t color,
               bool zbuffer, uint16_t depth)
{
    if (left >= right || top >= bottom) return;
    if (target) Fill(rt.color, rt.pitch, left, top, right, bottom, color);
    if (zbuffer && rt.depth) Fill(rt.depth, rt.depthPitch, left, top, right, bottom, depth);
}

} // namespace w32::d3d
