// span_avx512.cpp -- span routines for processors with AVX-512 BW, thirty-two pixels per step
//
// The same integer steps as the scalar reference (pixel_shade.h, RowStepper)
// on thirty-two 16-bit lanes: lanes 0..15 are one group of sixteen pixels,
// lanes 16..31 the next, each with its own base value. Mask registers carry
// the coverage: loads and stores beyond the span are masked off (they neither
// fault nor touch memory), so a span needs no tail handling and an opaque
// pixel is stored without reading the old colour. Depth is 16.12 in 32-bit
// lanes as in the AVX2 routine; rows whose depth does not fit go to the scalar
// routine.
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

inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_round_ps(a, b, kNear); }
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_round_ps(a, b, kNear); }

inline __m512i Clamp16(__m512i v, __m512i hi) { return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_setzero_si512()), hi); }

// x · factor for thirty-two 16-bit lanes, the same integer steps as BlendTerm.
inline __m512i Term(int factor, __m512i x, __m512i s, __m512i d, __m512i as)
{
    const __m512i one = _mm512_set1_epi16(kQ15One);
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return x;
    case D3DBLEND_SRCCOLOR: return _mm512_mulhrs_epi16(x, _mm512_add_epi16(s, _mm512_srli_epi16(s, 8)));
    case D3DBLEND_INVSRCCOLOR:
        return _mm512_mulhrs_epi16(x, _mm512_sub_epi16(one, _mm512_add_epi16(s, _mm512_srli_epi16(s, 8))));
    case D3DBLEND_SRCALPHA: return _mm512_mulhrs_epi16(x, as);
    case D3DBLEND_INVSRCALPHA: return _mm512_mulhrs_epi16(x, _mm512_sub_epi16(one, as));
    case D3DBLEND_DESTCOLOR: return _mm512_mulhrs_epi16(x, _mm512_add_epi16(d, _mm512_srli_epi16(d, 8)));
    case D3DBLEND_INVDESTCOLOR:
        return _mm512_mulhrs_epi16(x, _mm512_sub_epi16(one, _mm512_add_epi16(d, _mm512_srli_epi16(d, 8))));
    default: return _mm512_setzero_si512();
    }
}

// The lanes of `active` where incoming <func> stored holds (unsigned 16-bit).
template <int Func>
inline __mmask32 DepthPass(__mmask32 active, __m512i in, __m512i stored)
{
    switch (Func) {
    case D3DCMP_LESS: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_LT);
    case D3DCMP_EQUAL: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_EQ);
    case D3DCMP_LESSEQUAL: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_LE);
    case D3DCMP_GREATER: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_NLE);
    case D3DCMP_NOTEQUAL: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_NE);
    case D3DCMP_GREATEREQUAL: return _mm512_mask_cmp_epu16_mask(active, in, stored, _MM_CMPINT_NLT);
    default: return active;
    }
}

// The first n lanes, all 32 when n >= 32 (every processor with AVX-512 has
// BMI2). BZHI reads only the low byte of its index, so a count of 256 or more
// must be cut to 32 first: 260 would otherwise keep only 4 lanes.
inline __mmask32 FirstLanes(int n) { return (__mmask32)_bzhi_u32(0xFFFFFFFFu, (unsigned)std::min(n, 32)); }

template <int Func, bool Blend, bool Fog>
void Span512(const PixelState& ps, const SpanBatch& batch)
{
    if (Func == D3DCMP_NEVER) return;
    const TrianglePlanes& p = *batch.planes;
    // Unfogged triangles (the near ground) skip the fog step: f = 1 leaves
    // the colour exactly as it is, so the pixels are the same.
    if (Fog && p.minA[kFog] >= 1.0f) {
        Span512<Func, Blend, false>(ps, batch);
        return;
    }
    const RenderTarget& t = batch.target;
    const int64_t limit = int64_t(1) << 30;
    RowStepper st;
    st.Triangle(p);
    // The attributes as float lanes 0..4 (the group at pixel i) and 8..12
    // (the group at pixel i + 16): RowStepper's arithmetic for both at once.
    alignas(64) float a0[16] = {}, ax[16] = {}, ay[16] = {}, scale[16] = {}, half[16] = {};
    for (int k = 0; k < kAttributeCount; ++k) {
        a0[k] = a0[k + 8] = p.a0[k];
        ax[k] = ax[k + 8] = p.ax[k];
        ay[k] = ay[k + 8] = p.ay[k];
        scale[k] = scale[k + 8] = AttributeScale(k);
    }
    for (int k = 8; k < 16; ++k) half[k] = 16.0f;
    const __m512 a0v = _mm512_load_ps(a0), axv = _mm512_load_ps(ax), ayv = _mm512_load_ps(ay);
    const __m512 scalev = _mm512_load_ps(scale), slopev = Mul(axv, scalev), halfv = _mm512_load_ps(half);
    // What the first step of every row adds to the row's start: the same
    // product the loop would form for i = 0.
    const __m512 firstStep = Mul(slopev, Add(_mm512_setzero_ps(), halfv));

    // Per attribute: which 16-bit base lane each pixel lane takes, and the
    // pixel's step from its group's base.
    const __m512i lane = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                          13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i inGroup = _mm512_and_si512(lane, _mm512_set1_epi16(15));
    const __m512i group = _mm512_srli_epi16(_mm512_andnot_si512(_mm512_set1_epi16(15), lane), 1); // 0 or 8
    __m512i pick[kAttributeCount], step[kAttributeCount];
    for (int k = 0; k < kAttributeCount; ++k) {
        pick[k] = _mm512_add_epi16(group, _mm512_set1_epi16((short)k));
        step[k] = _mm512_mullo_epi16(_mm512_set1_epi16(st.step[k]), inGroup);
    }
    const __m512i colorOne = _mm512_set1_epi16(kColorOne), q15One = _mm512_set1_epi16(kQ15One);
    const __m512i level5 = _mm512_set1_epi16(kLevel5), level6 = _mm512_set1_epi16(kLevel6);
    const __m512i fogR = _mm512_set1_epi16((short)ps.fogFixed[0]), fogG = _mm512_set1_epi16((short)ps.fogFixed[1]),
                  fogB = _mm512_set1_epi16((short)ps.fogFixed[2]);

    // Depth: packus of two 32-bit vectors interleaves them per 128-bit lane,
    // four pixels from each, so the two hold pixels in the order that
    // interleaving puts back in sequence.
    const __m512i zOrder = _mm512_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
    const int32_t zx = (int32_t)p.zx; // only used for rows that pass the range check below
    const __m512i zStepA = _mm512_mullo_epi32(_mm512_set1_epi32(zx), zOrder);
    const __m512i zStepB = _mm512_add_epi32(zStepA, _mm512_set1_epi32((int32_t)((uint32_t)zx * 4u)));
    const __m512i zStride = _mm512_set1_epi32((int32_t)((uint32_t)zx * 32u));
    const __m512i zRound = _mm512_set1_epi32(1 << (kDepthFractionBits - 1));
    const bool write = ps.depthWrite;
    const int64_t zxAbs = p.zx < 0 ? -p.zx : p.zx;

    // Depth in 32-bit lanes; rows of needle-thin triangles with steeper
    // depth go to the scalar routine, after the loop: a call inside it
    // would make the compiler give up the constants' registers on every row.
    auto tooSteep = [&](const RowSpan& row, int64_t z0) {
        return z0 >= limit || z0 <= -limit || zxAbs * (row.x1 - row.x0 + 32) >= limit;
    };
    bool deferred = false;
    for (int r = 0; r < batch.count; ++r) {
        const RowSpan& row = batch.rows[r];
        const int count = row.x1 - row.x0;
        __m512i zA = _mm512_setzero_si512(), zB = _mm512_setzero_si512();
        if (Func != 0) {
            const int64_t z0 = p.DepthAt(row.x0, row.y);
            if (tooSteep(row, z0)) {
                deferred = true;
                continue;
            }
            const __m512i zb = _mm512_add_epi32(_mm512_set1_epi32((int32_t)z0), zRound);
            zA = _mm512_add_epi32(zb, zStepA);
            zB = _mm512_add_epi32(zb, zStepB);
        }
        const __m512 startv =
            Mul(Add(Add(a0v, Mul(axv, _mm512_set1_ps((float)row.x0 - p.ox))), Mul(ayv, _mm512_set1_ps((float)row.y - p.oy))),
                scalev);
        // The dither pattern repeats every four pixels: the four from x0 on, in every 64-bit lane.
        int64_t thr4;
        memcpy(&thr4, &ps.thresholdRow[row.y & 3][row.x0 & 3], sizeof thr4);
        const __m512i thr = _mm512_set1_epi64(thr4);
        uint16_t* color = t.color + (ptrdiff_t)row.y * t.pitch + row.x0;
        uint16_t* depth = Func != 0 ? t.depth + (ptrdiff_t)row.y * t.depthPitch + row.x0 : nullptr;

        for (int i = 0; i < count; i += 32) {
            __mmask32 pass = FirstLanes(count - i);
            if (Func != 0) {
                const __m512i zi = _mm512_packus_epi32(_mm512_srai_epi32(zA, kDepthFractionBits),
                                                       _mm512_srai_epi32(zB, kDepthFractionBits));
                zA = _mm512_add_epi32(zA, zStride);
                zB = _mm512_add_epi32(zB, zStride);
                const __m512i stored = _mm512_maskz_loadu_epi16(pass, depth + i);
                pass = DepthPass<Func>(pass, zi, stored);
                if (!pass) continue;
                if (write) _mm512_mask_storeu_epi16(depth + i, pass, zi);
            }
            // Base values of the two groups, saturated to 16 bits: lanes 0..4
            // and 8..12 of `base`, in attribute order.
            const __m512 at = Add(startv, i == 0 ? firstStep : Mul(slopev, Add(_mm512_set1_ps((float)i), halfv)));
            const __m512i base = _mm512_castsi256_si512(_mm512_cvtsepi32_epi16(_mm512_cvtps_epi32(at)));
            __m512i R = Clamp16(_mm512_add_epi16(_mm512_permutexvar_epi16(pick[kRed], base), step[kRed]), colorOne);
            __m512i G = Clamp16(_mm512_add_epi16(_mm512_permutexvar_epi16(pick[kGreen], base), step[kGreen]), colorOne);
            __m512i B = Clamp16(_mm512_add_epi16(_mm512_permutexvar_epi16(pick[kBlue], base), step[kBlue]), colorOne);
            if (Fog) {
                __m512i f = Clamp16(_mm512_add_epi16(_mm512_permutexvar_epi16(pick[kFog], base), step[kFog]), q15One);
                __m512i fog = _mm512_sub_epi16(q15One, f);
                R = _mm512_sub_epi16(R, _mm512_mulhrs_epi16(_mm512_sub_epi16(R, fogR), fog));
                G = _mm512_sub_epi16(G, _mm512_mulhrs_epi16(_mm512_sub_epi16(G, fogG), fog));
                B = _mm512_sub_epi16(B, _mm512_mulhrs_epi16(_mm512_sub_epi16(B, fogB), fog));
            }
            if (Blend) {
                __m512i old = _mm512_maskz_loadu_epi16(pass, color + i);
                __m512i as = Clamp16(_mm512_add_epi16(_mm512_permutexvar_epi16(pick[kAlpha], base), step[kAlpha]), q15One);
                __m512i r5 = _mm512_srli_epi16(old, 11);
                __m512i g6 = _mm512_and_si512(_mm512_srli_epi16(old, 5), _mm512_set1_epi16(63));
                __m512i b5 = _mm512_and_si512(old, _mm512_set1_epi16(31));
                __m512i dr = _mm512_slli_epi16(_mm512_or_si512(_mm512_slli_epi16(r5, 3), _mm512_srli_epi16(r5, 2)), 7);
                __m512i dg = _mm512_slli_epi16(_mm512_or_si512(_mm512_slli_epi16(g6, 2), _mm512_srli_epi16(g6, 4)), 7);
                __m512i db = _mm512_slli_epi16(_mm512_or_si512(_mm512_slli_epi16(b5, 3), _mm512_srli_epi16(b5, 2)), 7);
                const int sf = ps.srcBlend, df = ps.dstBlend;
                R = _mm512_min_epi16(_mm512_adds_epi16(Term(sf, R, R, dr, as), Term(df, dr, R, dr, as)), colorOne);
                G = _mm512_min_epi16(_mm512_adds_epi16(Term(sf, G, G, dg, as), Term(df, dg, G, dg, as)), colorOne);
                B = _mm512_min_epi16(_mm512_adds_epi16(Term(sf, B, B, db, as), Term(df, db, B, db, as)), colorOne);
            }
            R = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mulhi_epu16(R, level5), thr), 8);
            G = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mulhi_epu16(G, level6), thr), 8);
            B = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mulhi_epu16(B, level5), thr), 8);
            __m512i pix = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(R, 11), _mm512_slli_epi16(G, 5)), B);
            _mm512_mask_storeu_epi16(color + i, pass, pix);
        }
    }
    if (Func != 0 && deferred) // rows do not overlap, so their order does not matter
        for (int r = 0; r < batch.count; ++r) {
            const RowSpan& row = batch.rows[r];
            if (!tooSteep(row, p.DepthAt(row.x0, row.y))) continue;
            SpanBatch one{batch.planes, t, &row, 1};
            SelectScalarSpan(ps)(ps, one);
        }
}

#pragma GCC pop_options

template <int Func>
SpanFn ForFunc(const PixelState& ps)
{
    if (ps.blend) return ps.fog ? Span512<Func, true, true> : Span512<Func, true, false>;
    return ps.fog ? Span512<Func, false, true> : Span512<Func, false, false>;
}

} // namespace

bool Avx512SpanSupported()
{
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
    return supported;
}

SpanFn SelectAvx512Span(const PixelState& ps)
{
    if (!Avx512SpanSupported()) return nullptr;
    return ForDepthFunc(DepthFuncOf(ps), [&]<int Func>() { return ForFunc<Func>(ps); });
}

#else

bool Avx512SpanSupported() { return false; }
SpanFn SelectAvx512Span(const PixelState&) { return nullptr; }

#endif

} // namespace w32::d3d
