// widen_rows.cpp -- rows of RGB565 pixels widened to a window's 32-bit pixels
#include "host/widen_rows.h"

#include "common/rgb565.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace w32::host {

// Each 8-bit channel is shifted to its layout position and OR-ed with fill, with no masking, so
// the three shifts and fill must keep every channel's byte apart for the result to be a single
// pixel.
uint32_t WidenPixel(uint16_t pixel, const Rgb32Layout& layout)
{
    return (Red8(pixel) << layout.redShift) | (Green8(pixel) << layout.greenShift) | (Blue8(pixel) << layout.blueShift)
           | layout.fill;
}

// SSE2 builds convert eight pixels per step and leave the rest to the scalar loop, which does
// every pixel when SSE2 is absent. With count 13, one vector step covers pixels 0 to 7 and the
// loop covers 8 to 12.
void WidenRow(const uint16_t* src, uint32_t* dst, int count, const Rgb32Layout& layout)
{
    int i = 0;
#ifdef __SSE2__
    // Eight pixels a step: the three channels replicated to 8 bits in 16-bit
    // lanes, then spread to 32-bit lanes and shifted into place.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F);
    // _mm_sll_epi32 shifts every lane by the count held in the low 64 bits, so each layout shift
    // is loaded once here and serves all four pixels of each half.
    const __m128i redShift = _mm_cvtsi32_si128(layout.redShift);
    const __m128i greenShift = _mm_cvtsi32_si128(layout.greenShift);
    const __m128i blueShift = _mm_cvtsi32_si128(layout.blueShift);
    const __m128i fill = _mm_set1_epi32(static_cast<int>(layout.fill));
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i r5 = _mm_srli_epi16(p, 11);
        const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
        const __m128i b5 = _mm_and_si128(p, low5);
        // Replication copies the field's top bits into the new low bits. Red 31 gives 248 | 7 =
        // 255, green 63 gives 252 | 3 = 255, and 0 stays 0, the same values WidenPixel gives.
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        // Interleaving with zero widens lanes 0 to 3 (pixels i to i + 3) to 32 bits. hi below does
        // the same for pixels i + 4 to i + 7.
        const __m128i lo = _mm_or_si128(_mm_or_si128(_mm_sll_epi32(_mm_unpacklo_epi16(r8, zero), redShift),
                                                     _mm_sll_epi32(_mm_unpacklo_epi16(g8, zero), greenShift)),
                                        _mm_or_si128(_mm_sll_epi32(_mm_unpacklo_epi16(b8, zero), blueShift), fill));
        const __m128i hi = _mm_or_si128(_mm_or_si128(_mm_sll_epi32(_mm_unpackhi_epi16(r8, zero), redShift),
                                                     _mm_sll_epi32(_mm_unpackhi_epi16(g8, zero), greenShift)),
                                        _mm_or_si128(_mm_sll_epi32(_mm_unpackhi_epi16(b8, zero), blueShift), fill));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), hi);
    }
#endif
    for (; i < count; ++i) dst[i] = WidenPixel(src[i], layout);
}

namespace {

// There are no bounds checks: every columns[i] must index a pixel inside the src row.
template <typename Pixel>
void Gather(const Pixel* src, const int* columns, Pixel* dst, int count)
{
    for (int i = 0; i < count; ++i) dst[i] = src[columns[i]];
}

} // namespace

void GatherRow(const uint16_t* src, const int* columns, uint16_t* dst, int count)
{
    Gather(src, columns, dst, count);
}
void GatherRow(const uint32_t* src, const int* columns, uint32_t* dst, int count)
{
    Gather(src, columns, dst, count);
}

} // namespace w32::host
