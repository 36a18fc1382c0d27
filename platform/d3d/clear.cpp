// clear.cpp -- rectangle fills of colour and depth
#include "clear.h"

#include <stddef.h>

#include <stdint.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace w32::d3d {
namespace {

// 16 bytes per store where the processor has SSE2 (every x86-64); the plain
// loop is what the compiler makes of std::fill_n at -O2: one pixel per store.
void FillRun(uint16_t* p, ptrdiff_t n, uint16_t value)
{
#if defined(__SSE2__)
    while (n > 0 && ((uintptr_t)p & 15)) {
        *p++ = value;
        --n;
    }
    const __m128i v = _mm_set1_epi16((short)value);
    for (; n >= 32; n -= 32, p += 32) {
        _mm_store_si128((__m128i*)p, v);
        _mm_store_si128((__m128i*)(p + 8), v);
        _mm_store_si128((__m128i*)(p + 16), v);
        _mm_store_si128((__m128i*)(p + 24), v);
    }
    for (; n >= 8; n -= 8, p += 8) _mm_store_si128((__m128i*)p, v);
#endif
    for (; n > 0; --n) *p++ = value;
}

void Fill(uint16_t* base, int pitch, int left, int top, int right, int bottom, uint16_t value)
{
    int w = right - left;
    if (pitch == w || (left == 0 && w == pitch)) { // contiguous rows: one run
        FillRun(base + (ptrdiff_t)top * pitch, (ptrdiff_t)w * (bottom - top), value);
        return;
    }
    for (int y = top; y < bottom; ++y) FillRun(base + (ptrdiff_t)y * pitch + left, w, value);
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
