// span_avx2.cpp -- span routines for processors with AVX2, sixteen pixels per step
//
// The lanes of span_kernel.h on AVX2: one group of sixteen pixels in a
// 256-bit register. Where the row has room for all sixteen, the target is read
// and written back whole, the lanes beyond the span keeping their old values;
// only at the right edge of the buffer are the last pixels copied one by one.
#include "d3d/span.h"
#include "d3d/depth_func.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W32_HAVE_AVX2_SPANS 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX2_SPANS
namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

#include "d3d/words_avx2.h"

struct SpanLanes : WordsAvx2 {
    static constexpr int N = 16;
    static constexpr bool kStoreReadsOld = true;
    using F = __m256;
    using B = __m128i;
    using I = __m256i;

    static F LoadF(const float* p) { return _mm256_load_ps(p); }
    static F SetF(float v) { return _mm256_set1_ps(v); }
    static F AddF(F a, F b) { return _mm256_add_ps(a, b); }
    static F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
    static B Bases(F v)
    {
        const __m256i packed = _mm256_packs_epi32(_mm256_cvtps_epi32(v), _mm256_setzero_si256());
        return _mm_unpacklo_epi64(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    }
    static H Spread(B base, int k)
    {
        switch (k) { // the byte shift takes only a constant
        case 0: return _mm256_broadcastw_epi16(base);
        case 1: return _mm256_broadcastw_epi16(_mm_srli_si128(base, 2));
        case 2: return _mm256_broadcastw_epi16(_mm_srli_si128(base, 4));
        case 3: return _mm256_broadcastw_epi16(_mm_srli_si128(base, 6));
        default: return _mm256_broadcastw_epi16(_mm_srli_si128(base, 8));
        }
    }

    static I LoadI(const int32_t* p) { return _mm256_load_si256((const __m256i*)p); }
    static I SetI(int32_t v) { return _mm256_set1_epi32(v); }
    static I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
    static I MulI(I a, I b) { return _mm256_mullo_epi32(a, b); }
    static I SraiI(I a, int n) { return _mm256_srai_epi32(a, n); }
    static H PackU2(I a, I b) { return _mm256_packus_epi32(a, b); }
    static H PackS2(I a, I b) { return _mm256_packs_epi32(a, b); }

    static M First(int n) { return _mm256_cmpgt_epi16(_mm256_set1_epi16((short)std::min(n, N)), Iota()); }
    static bool Any(M m) { return !_mm256_testz_si256(m, m); }
    static H Iota() { return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }

    static H Load(const uint16_t* p, M, int n, bool whole)
    {
        if (whole) return _mm256_loadu_si256((const __m256i*)p);
        alignas(32) uint16_t tmp[N] = {};
        for (int i = 0; i < n && i < N; ++i) tmp[i] = p[i];
        return _mm256_load_si256((const __m256i*)tmp);
    }
    static void Store(uint16_t* p, M pass, H v, H old, int n, bool whole)
    {
        v = _mm256_blendv_epi8(old, v, pass);
        if (whole) {
            _mm256_storeu_si256((__m256i*)p, v);
            return;
        }
        alignas(32) uint16_t tmp[N];
        _mm256_store_si256((__m256i*)tmp, v);
        for (int i = 0; i < n && i < N; ++i) p[i] = tmp[i];
    }
    static H Thresholds(const PixelState& ps, int y, int x0)
    {
        return _mm256_loadu_si256((const __m256i*)&ps.thresholdRow[y & 3][x0 & 3]);
    }
};

#include "d3d/span_kernel.h"

#pragma GCC pop_options

} // namespace

SpanFn SelectAvx2Span(const PixelState& ps)
{
    return SelectSpanKernel<SpanLanes>(ps);
}

#else

SpanFn SelectAvx2Span(const PixelState&)
{
    return nullptr;
}

#endif

} // namespace w32::d3d
