// span_avx512.cpp -- span routines for processors with AVX-512 BW, thirty-two pixels per step
//
// The lanes of span_kernel.h on AVX-512: lanes 0..15 are one group of sixteen
// pixels, lanes 16..31 the next, each with its own base value. Mask registers
// carry the coverage: loads and stores beyond the span are masked off (they
// neither fault nor touch memory), so a span needs no tail handling and an
// opaque pixel is stored without reading the old colour.
//
// The float arithmetic uses the explicitly rounded forms of multiply and add:
// the compiler cannot fuse those into FMA (which the AVX-512 target allows and
// which would round differently from the scalar reference).
#include "d3d/span.h"
#include "d3d/depth_func.h"

#include <string.h>

#include <algorithm>

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start from a self-initialised "undefined"
// vector, which its own uninitialised-use warnings then report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define W32_HAVE_AVX512_SPANS 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX512_SPANS
namespace {

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,bmi2")

constexpr int kNear = _MM_FROUND_CUR_DIRECTION;

struct SpanLanes {
    static constexpr int N = 32;
    static constexpr bool kStoreReadsOld = false;
    using H = __m512i;
    using M = __mmask32;
    using F = __m512;
    using B = __m512i;
    using I = __m512i;

    static H HSet(short v) { return _mm512_set1_epi16(v); }
    static H HAdd(H a, H b) { return _mm512_add_epi16(a, b); }
    static H HSub(H a, H b) { return _mm512_sub_epi16(a, b); }
    static H HAddS(H a, H b) { return _mm512_adds_epi16(a, b); }
    static H HMin(H a, H b) { return _mm512_min_epi16(a, b); }
    static H HMax(H a, H b) { return _mm512_max_epi16(a, b); }
    static H HMulHrs(H a, H b) { return _mm512_mulhrs_epi16(a, b); }
    static H HMulHiU(H a, H b) { return _mm512_mulhi_epu16(a, b); }
    static H HSrli(H a, int n) { return _mm512_srli_epi16(a, (unsigned)n); }
    static H HSlli(H a, int n) { return _mm512_slli_epi16(a, (unsigned)n); }
    static H HOr(H a, H b) { return _mm512_or_si512(a, b); }
    static H HAnd(H a, H b) { return _mm512_and_si512(a, b); }

    static M GeU(H a, H b) { return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_NLT); }
    static M Eq(H a, H b) { return _mm512_cmp_epu16_mask(a, b, _MM_CMPINT_EQ); }
    static M MNot(M m) { return (M)~m; }
    static M MAnd(M a, M b) { return a & b; }
    static M MAll() { return 0xFFFFFFFFu; }
    static M MNone() { return 0; }

    static F LoadF(const float* p) { return _mm512_load_ps(p); }
    static F SetF(float v) { return _mm512_set1_ps(v); }
    static F AddF(F a, F b) { return _mm512_add_round_ps(a, b, kNear); }
    static F MulF(F a, F b) { return _mm512_mul_round_ps(a, b, kNear); }
    static B Bases(F v) { return _mm512_castsi256_si512(_mm512_cvtsepi32_epi16(_mm512_cvtps_epi32(v))); }
    // Lanes 0..15 take base lane k, lanes 16..31 base lane 8 + k.
    static H Spread(B base, int k)
    {
        const __m512i group = _mm512_set_epi16(8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0);
        return _mm512_permutexvar_epi16(_mm512_add_epi16(group, _mm512_set1_epi16((short)k)), base);
    }

    static I LoadI(const int32_t* p) { return _mm512_load_si512(p); }
    static I SetI(int32_t v) { return _mm512_set1_epi32(v); }
    static I AddI(I a, I b) { return _mm512_add_epi32(a, b); }
    static I MulI(I a, I b) { return _mm512_mullo_epi32(a, b); }
    static I SraiI(I a, int n) { return _mm512_srai_epi32(a, (unsigned)n); }
    static H PackU2(I a, I b) { return _mm512_packus_epi32(a, b); }
    static H PackS2(I a, I b) { return _mm512_packs_epi32(a, b); }

    // The first n lanes, all 32 when n >= 32 (every processor with AVX-512 has
    // BMI2). BZHI reads only the low byte of its index, so a count of 256 or
    // more must be cut to 32 first: 260 would otherwise keep only 4 lanes.
    static M First(int n) { return (M)_bzhi_u32(0xFFFFFFFFu, (unsigned)std::min(n, N)); }
    static bool Any(M m) { return m != 0; }

    static H Load(const uint16_t* p, M active, int, bool) { return _mm512_maskz_loadu_epi16(active, p); }
    static void Store(uint16_t* p, M pass, H v, H, int, bool) { _mm512_mask_storeu_epi16(p, pass, v); }
    // The dither pattern repeats every four pixels: the four from x0 on, in every 64-bit lane.
    static H Thresholds(const PixelState& ps, int y, int x0)
    {
        int64_t four;
        memcpy(&four, &ps.thresholdRow[y & 3][x0 & 3], sizeof four);
        return _mm512_set1_epi64(four);
    }
};

#include "d3d/span_kernel.h"

#pragma GCC pop_options

} // namespace

SpanFn SelectAvx512Span(const PixelState& ps)
{
    return SelectSpanKernel<SpanLanes>(ps);
}

#else

SpanFn SelectAvx512Span(const PixelState&)
{
    return nullptr;
}

#endif

} // namespace w32::d3d
