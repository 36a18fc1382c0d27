// smooth_rows.cpp -- a picture scaled smoothly (bilinear), row by row
#include "host/smooth_rows.h"

#include <stddef.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace w32::host {

void SmoothTaps(int picture, int placed, std::vector<SmoothTap>* taps)
{
    taps->resize(placed > 0 ? static_cast<size_t>(placed) : 0);
    if (picture <= 0 || placed <= 0) return;
    for (int d = 0; d < placed; ++d) {
        // s in 256ths: ((2d + 1) * picture - placed) * 256 / (2 * placed), floored.
        const int64_t num = ((2 * static_cast<int64_t>(d) + 1) * picture - placed) * 256;
        const int64_t den = 2 * static_cast<int64_t>(placed);
        const int64_t s = num >= 0 ? num / den : -((-num + den - 1) / den);
        SmoothTap tap{static_cast<int>(s >> 8), static_cast<int>(s & 255)};
        if (s < 0) tap = SmoothTap{0, 0};
        if (tap.first >= picture - 1) tap = SmoothTap{picture - 1, 0};
        (*taps)[static_cast<size_t>(d)] = tap;
    }
}

uint32_t BlendPixel(uint32_t a, uint32_t b, int weight)
{
    // Two channels a word: each 8-bit channel times at most 256 stays below
    // 2^16, so the halves never carry into each other.
    const uint32_t m = 0x00FF00FF, keep = static_cast<uint32_t>(256 - weight), take = static_cast<uint32_t>(weight);
    const uint32_t even = (((a & m) * keep + (b & m) * take + 0x00800080) >> 8) & m;
    const uint32_t odd = ((((a >> 8) & m) * keep + ((b >> 8) & m) * take + 0x00800080) >> 8) & m;
    return even | odd << 8;
}

#ifdef __SSE2__
namespace {

// a and b blended per 16-bit lane: (a * keep + b * take + 128) >> 8, with
// take = 256 - keep, the bytes of four pixels unpacked to two halves.
inline __m128i Blend4(__m128i a, __m128i b, __m128i keepLo, __m128i takeLo, __m128i keepHi, __m128i takeHi)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keepLo),
                                                                  _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), takeLo)),
                                                    half),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keepHi),
                                                                  _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), takeHi)),
                                                    half),
                                      8);
    return _mm_packus_epi16(lo, hi);
}

} // namespace
#endif

void BlendAcross(const uint32_t* src, const SmoothTap* taps, uint32_t* dst, int count)
{
    int d = 0;
#ifdef __SSE2__
    // Four pixels a step: their two neighbours gathered, each pixel's weight
    // spread over its four channel lanes.
    const __m128i all = _mm_set1_epi16(256);
    for (; d + 4 <= count; d += 4) {
        const SmoothTap* t = taps + d;
        const __m128i a = _mm_set_epi32(static_cast<int>(src[t[3].first]), static_cast<int>(src[t[2].first]),
                                        static_cast<int>(src[t[1].first]), static_cast<int>(src[t[0].first]));
        const __m128i b = _mm_set_epi32(static_cast<int>(src[t[3].Last()]), static_cast<int>(src[t[2].Last()]),
                                        static_cast<int>(src[t[1].Last()]), static_cast<int>(src[t[0].Last()]));
        const __m128i w = _mm_set_epi32(t[3].weight, t[2].weight, t[1].weight, t[0].weight);
        const __m128i w16 = _mm_packs_epi32(w, w);          // w0 w1 w2 w3 w0 w1 w2 w3
        const __m128i pairs = _mm_unpacklo_epi16(w16, w16); // w0 w0 w1 w1 w2 w2 w3 w3
        const __m128i takeLo = _mm_unpacklo_epi32(pairs, pairs), takeHi = _mm_unpackhi_epi32(pairs, pairs);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d),
                         Blend4(a, b, _mm_sub_epi16(all, takeLo), takeLo, _mm_sub_epi16(all, takeHi), takeHi));
    }
#endif
    for (; d < count; ++d) {
        const SmoothTap t = taps[d];
        dst[d] = t.weight ? BlendPixel(src[t.first], src[t.first + 1], t.weight) : src[t.first];
    }
}

void BlendDown(const uint32_t* top, const uint32_t* bottom, int weight, uint32_t* dst, int count)
{
    int d = 0;
#ifdef __SSE2__
    // Four pixels a step, each channel in a 16-bit lane: the same sums as
    // BlendPixel's (below 2^16, so the low half of each product is all of it).
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    for (; d + 4 <= count; d += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + d));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d), Blend4(a, b, keep, take, keep, take));
    }
#endif
    for (; d < count; ++d) dst[d] = BlendPixel(top[d], bottom[d], weight);
}

} // namespace w32::host
