// wire_edge_avx2.cpp -- wireframe edges eight pixels per step, for processors with AVX2
//
// The lanes of wire_edge_kernel.h on AVX2: 32-bit values in one 256-bit
// register, the 16-bit colour and depth values in a 128-bit one.
#include "d3d/wire_edge.h"

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

#include "d3d/depth_func.h"
#include "d3d/line_order.h"
#include "d3d/span.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W32_HAVE_AVX2_EDGES 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX2_EDGES
namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

struct Lanes8 {
    static constexpr int N = 8;
    using I = __m256i;
    using F = __m256;
    using H = __m128i;
    using M = __m128i; // all ones in a lane where a test holds

    static I Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static I Set(int v) { return _mm256_set1_epi32(v); }
    static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
    static I Sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I Mul(I a, I b) { return _mm256_mullo_epi32(a, b); }
    static I Min(I a, I b) { return _mm256_min_epi32(a, b); }
    static I Max(I a, I b) { return _mm256_max_epi32(a, b); }
    static I Srai(I a, int n) { return _mm256_srai_epi32(a, n); }
    static void Store(int32_t* p, I v) { _mm256_store_si256((__m256i*)p, v); }
    static int Last(I v) { return _mm256_extract_epi32(v, 7); }
    // floor(r / D) for 0 <= r < 2^30: the float quotient is off by at most one.
    static I Carries(I r, I d, F invD)
    {
        I c = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(r), invD));
        const I rest = Sub(r, Mul(c, d));
        c = Add(c, _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest));
        return Sub(c, _mm256_cmpgt_epi32(rest, Sub(d, Set(1))));
    }
    // Lanes below `count` whose minor coordinate is in [lo, hi], one bit each.
    static unsigned ValidBits(I minor, int lo, int hi, int count)
    {
        const I outside = _mm256_or_si256(_mm256_cmpgt_epi32(Set(lo), minor), _mm256_cmpgt_epi32(minor, Set(hi)));
        const I in = _mm256_andnot_si256(outside, _mm256_cmpgt_epi32(Set(count), Iota()));
        return (unsigned)_mm256_movemask_ps(_mm256_castsi256_ps(in));
    }

    static F SetF(float v) { return _mm256_set1_ps(v); }
    static F AddF(F a, F b) { return _mm256_add_ps(a, b); }
    static F SubF(F a, F b) { return _mm256_sub_ps(a, b); }
    static F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
    static F ToF(I v) { return _mm256_cvtepi32_ps(v); }
    static I Round(F v) { return _mm256_cvtps_epi32(v); }

    static H Pack(I v) { return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)); }
    static H PackU(I v) { return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)); }
    static H HSet(short v) { return _mm_set1_epi16(v); }
    static H HAdd(H a, H b) { return _mm_add_epi16(a, b); }
    static H HSub(H a, H b) { return _mm_sub_epi16(a, b); }
    static H HAddS(H a, H b) { return _mm_adds_epi16(a, b); }
    static H HMin(H a, H b) { return _mm_min_epi16(a, b); }
    static H HMax(H a, H b) { return _mm_max_epi16(a, b); }
    static H HMulHrs(H a, H b) { return _mm_mulhrs_epi16(a, b); }
    static H HMulHiU(H a, H b) { return _mm_mulhi_epu16(a, b); }
    static H HSrli(H a, int n) { return _mm_srli_epi16(a, n); }
    static H HSlli(H a, int n) { return _mm_slli_epi16(a, n); }
    static H HOr(H a, H b) { return _mm_or_si128(a, b); }
    static H HAnd(H a, H b) { return _mm_and_si128(a, b); }
    static void HStore(uint16_t* p, H v) { _mm_store_si128((__m128i*)p, v); }
    static H HLoad(const uint16_t* p) { return _mm_load_si128((const __m128i*)p); }

    static M GeU(H a, H b) { return _mm_cmpeq_epi16(_mm_max_epu16(a, b), a); }
    static M Eq(H a, H b) { return _mm_cmpeq_epi16(a, b); }
    static M MNot(M m) { return _mm_xor_si128(m, _mm_set1_epi16(-1)); }
    static M MAnd(M a, M b) { return _mm_and_si128(a, b); }
    static M MAll() { return _mm_set1_epi16(-1); }
    static M MNone() { return _mm_setzero_si128(); }
    static unsigned Bits(M mask) { return (unsigned)_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128())); }

    // base[at[i]] for the lanes in `bits`, through the aligned 32-bit words
    // that hold them (a read never leaves a pixel's word); 0 elsewhere.
    static H Gather16(const uint16_t* base, I at, unsigned bits)
    {
        const I word = _mm256_andnot_si256(Set(3), Add(at, at));
        const I mask =
            _mm256_cmpeq_epi32(_mm256_and_si256(Set((int)bits), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)),
                               _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128));
        const I v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), (const int*)base, word, mask, 1);
        const I shift = _mm256_slli_epi32(_mm256_and_si256(at, Set(1)), 4);
        return PackU(_mm256_and_si256(_mm256_srlv_epi32(v, shift), Set(0xFFFF)));
    }
    // The dither threshold of each pixel's place in the 4 × 4 pattern.
    static H Threshold(I x, I y, const int* table)
    {
        const I place = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(y, Set(3)), 2), _mm256_and_si256(x, Set(3)));
        const I low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)table), place);
        const I high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(table + 8)), place);
        return Pack(_mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(place, Set(7))));
    }
};

#include "d3d/wire_edge_kernel.h"

#pragma GCC pop_options

} // namespace

WireEdgeFn SelectAvx2WireEdge(const PixelState& ps)
{
    return SelectFor<Lanes8>(ps);
}

#else

WireEdgeFn SelectAvx2WireEdge(const PixelState&)
{
    return nullptr;
}

#endif

} // namespace w32::d3d
