// fill16.h -- filling runs of 16-bit pixels (colour or depth) at memory speed
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace w32 {

// 16 bytes per store where the processor has SSE2 (every x86-64); the plain
// loop is what the compiler makes of std::fill_n at -O2: one pixel per store.
inline void FillRun16(uint16_t* p, ptrdiff_t n, uint16_t value)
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

// A rectangle of rows `pitch` pixels apart; rows that follow each other
// without a gap are filled as one run.
inline void FillRect16(uint16_t* base, ptrdiff_t pitch, int left, int top, int right, int bottom, uint16_t value)
{
    if (left >= right || top >= bottom) return;
    const ptrdiff_t w = right - left;
    if (w == pitch) {
        FillRun16(base + (ptrdiff_t)top * pitch, w * (bottom - top), value);
        return;
    }
    for (int y = top; y < bottom; ++y) FillRun16(base + (ptrdiff_t)y * pitch + left, w, value);
}

} // namespace w32
