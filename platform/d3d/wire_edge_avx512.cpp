// wire_edge_avx512.cpp -- wireframe edges sixteen pixels per step, for processors with AVX-512
//
// The lanes of wire_edge_kernel.h on AVX-512: 32-bit values in one 512-bit
// register with mask registers for the lane tests, the 16-bit colour and
// depth values in a 256-bit one. Half the steps of the AVX2 lanes on the
// editor's edges, whose lines are some 25 pixels long.
#include "d3d/wire_edge.h"

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

#include "d3d/depth_func.h"
#include "d3d/line_order.h"
#include "d3d/span.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 intrinsics start from a self-initialised "undefined"
// vector, which its own uninitialised-use warnings then report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define W32_HAVE_AVX512_EDGES 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX512_EDGES
namespace {

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl")
// AVX-512 brings FMA along; the planes must round like the reference's separate multiply and add.
#pragma GCC optimize("fp-contract=off")

#include "d3d/words_avx2.h"

struct Lanes16 : WordsAvx2 {
    static constexpr int N = 16;
    using I = __m512i;
    using F = __m512;

    static I Iota() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
    static I Set(int v) { return _mm512_set1_epi32(v); }
    static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
    static I Sub(I a, I b) { return _mm512_sub_epi32(a, b); }
    static I Mul(I a, I b) { return _mm512_mullo_epi32(a, b); }
    static I Min(I a, I b) { return _mm512_min_epi32(a, b); }
    static I Max(I a, I b) { return _mm512_max_epi32(a, b); }
    static I Srai(I a, int n) { return _mm512_srai_epi32(a, (unsigned)n); }
    static void Store(int32_t* p, I v) { _mm512_store_si512(p, v); }
    static int Last(I v) { return _mm_extract_epi32(_mm512_extracti32x4_epi32(v, 3), 3); }
    // floor(r / D) for 0 <= r < 2^30: the float quotient is off by at most one.
    static I Carries(I r, I d, F invD)
    {
        I c = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(r), invD));
        const I rest = Sub(r, Mul(c, d));
        c = _mm512_mask_sub_epi32(c, _mm512_cmplt_epi32_mask(rest, _mm512_setzero_si512()), c, Set(1));
        return _mm512_mask_add_epi32(c, _mm512_cmpge_epi32_mask(rest, d), c, Set(1));
    }
    // Lanes below `count` whose minor coordinate is in [lo, hi], one bit each.
    static unsigned ValidBits(I minor, int lo, int hi, int count)
    {
        return (unsigned)(_mm512_cmpge_epi32_mask(minor, Set(lo)) & _mm512_cmple_epi32_mask(minor, Set(hi))
                          & _mm512_cmplt_epi32_mask(Iota(), Set(count)));
    }

    static F SetF(float v) { return _mm512_set1_ps(v); }
    static F AddF(F a, F b) { return _mm512_add_ps(a, b); }
    static F SubF(F a, F b) { return _mm512_sub_ps(a, b); }
    static F MulF(F a, F b) { return _mm512_mul_ps(a, b); }
    static F ToF(I v) { return _mm512_cvtepi32_ps(v); }
    static I Round(F v) { return _mm512_cvtps_epi32(v); }

    static H Pack(I v) { return _mm512_cvtsepi32_epi16(v); }
    static H PackU(I v) { return _mm512_cvtusepi32_epi16(_mm512_max_epi32(v, _mm512_setzero_si512())); }
    static unsigned Bits(M mask) { return (unsigned)_mm256_movepi16_mask(mask); }

    // base[at[i]] for the lanes in `bits`, through the aligned 32-bit words
    // that hold them (a read never leaves a pixel's word); 0 elsewhere.
    static H Gather16(const uint16_t* base, I at, unsigned bits)
    {
        const I word = _mm512_andnot_si512(Set(3), Add(at, at));
        const I v = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), (__mmask16)bits, word, base, 1);
        const I shift = _mm512_slli_epi32(_mm512_and_si512(at, Set(1)), 4);
        return _mm512_cvtepi32_epi16(_mm512_srlv_epi32(v, shift));
    }
    // The dither threshold of each pixel's place in the 4 × 4 pattern.
    static H Threshold(I x, I y, const int* table)
    {
        const I place = _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(y, Set(3)), 2), _mm512_and_si512(x, Set(3)));
        return _mm512_cvtepi32_epi16(_mm512_permutexvar_epi32(place, _mm512_loadu_si512(table)));
    }
};

#include "d3d/wire_edge_kernel.h"

#pragma GCC pop_options

} // namespace

WireEdgeFn SelectAvx512WireEdge(const PixelState& ps)
{
    return SelectFor<Lanes16>(ps);
}

#else

WireEdgeFn SelectAvx512WireEdge(const PixelState&)
{
    return nullptr;
}

#endif

} // namespace w32::d3d
