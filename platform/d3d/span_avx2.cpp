// span_avx2.cpp -- span routines for processors with AVX2, sixteen pixels per step
//
// The same integer steps as the scalar reference (pixel_shade.h, RowStepper)
// on sixteen 16-bit lanes, so the pixels are identical: fixed-point colour,
// fog and alpha, depth as 16.12 integers in two 32-bit halves. A row whose depth values do not fit 32-bit lanes (only
// needle-thin triangles) is handed to the scalar routine. Constants are set
// up once per triangle, not per row.
#include "d3d/span.h"
#include "d3d/depth_func.h"

#include <string.h>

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

inline __m256i Clamp16(__m256i v, __m256i hi) { return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), hi); }

// x · factor for sixteen 16-bit lanes, the same integer steps as BlendTerm.
inline __m256i Term(int factor, __m256i x, __m256i s, __m256i d, __m256i as)
{
    const __m256i one = _mm256_set1_epi16(kQ15One);
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return x;
    case D3DBLEND_SRCCOLOR: return _mm256_mulhrs_epi16(x, _mm256_add_epi16(s, _mm256_srli_epi16(s, 8)));
    case D3DBLEND_INVSRCCOLOR:
        return _mm256_mulhrs_epi16(x, _mm256_sub_epi16(one, _mm256_add_epi16(s, _mm256_srli_epi16(s, 8))));
    case D3DBLEND_SRCALPHA: return _mm256_mulhrs_epi16(x, as);
    case D3DBLEND_INVSRCALPHA: return _mm256_mulhrs_epi16(x, _mm256_sub_epi16(one, as));
    case D3DBLEND_DESTCOLOR: return _mm256_mulhrs_epi16(x, _mm256_add_epi16(d, _mm256_srli_epi16(d, 8)));
    case D3DBLEND_INVDESTCOLOR:
        return _mm256_mulhrs_epi16(x, _mm256_sub_epi16(one, _mm256_add_epi16(d, _mm256_srli_epi16(d, 8))));
    default: return _mm256_setzero_si256();
    }
}

// incoming <func> stored on unsigned 16-bit lanes.
template <int Func>
inline __m256i DepthMask(__m256i in, __m256i stored)
{
    const __m256i all = _mm256_set1_epi16(-1);
    switch (Func) {
    case D3DCMP_NEVER: return _mm256_setzero_si256();
    case D3DCMP_LESS: return _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(in, stored), in), all);
    case D3DCMP_EQUAL: return _mm256_cmpeq_epi16(in, stored);
    case D3DCMP_LESSEQUAL: return _mm256_cmpeq_epi16(_mm256_max_epu16(in, stored), stored);
    case D3DCMP_GREATER: return _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(in, stored), stored), all);
    case D3DCMP_NOTEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi16(in, stored), all);
    case D3DCMP_GREATEREQUAL: return _mm256_cmpeq_epi16(_mm256_max_epu16(in, stored), in);
    default: return all;
    }
}

// Sixteen pixels at `p`. Where the row has room for all sixteen they are read
// (and later written back) whole, the lanes beyond the span keeping their old
// values; only at the right edge of the buffer are the last pixels copied one
// by one.
inline __m256i Load16(const uint16_t* p, int n, bool whole)
{
    if (whole) return _mm256_loadu_si256((const __m256i*)p);
    alignas(32) uint16_t tmp[16] = {};
    for (int i = 0; i < n && i < 16; ++i) tmp[i] = p[i];
    return _mm256_load_si256((const __m256i*)tmp);
}

inline void Store16(uint16_t* p, __m256i v, int n, bool whole)
{
    if (whole) {
        _mm256_storeu_si256((__m256i*)p, v);
        return;
    }
    alignas(32) uint16_t tmp[16];
    _mm256_store_si256((__m256i*)tmp, v);
    for (int i = 0; i < n && i < 16; ++i) p[i] = tmp[i];
}

template <int Func, bool Blend, bool Fog>
void VectorSpan(const PixelState& ps, const SpanBatch& batch)
{
    if (Func == D3DCMP_NEVER) return;
    const TrianglePlanes& p = *batch.planes;
    // Unfogged triangles (the near ground) skip the fog step: f = 1 leaves
    // the colour exactly as it is, so the pixels are the same.
    if (Fog && p.minA[kFog] >= 1.0f) {
        VectorSpan<Func, Blend, false>(ps, batch);
        return;
    }
    const RenderTarget& t = batch.target;
    const int64_t limit = int64_t(1) << 30;
    RowStepper st;
    st.Triangle(p);
    // The attributes as lanes 0..4 of one float vector: RowStepper's
    // arithmetic for all of them at once.
    alignas(32) float a0[8] = {}, ax[8] = {}, ay[8] = {}, scale[8] = {};
    for (int k = 0; k < kAttributeCount; ++k) {
        a0[k] = p.a0[k];
        ax[k] = p.ax[k];
        ay[k] = p.ay[k];
        scale[k] = AttributeScale(k);
    }
    const __m256 a0v = _mm256_load_ps(a0), axv = _mm256_load_ps(ax), ayv = _mm256_load_ps(ay);
    const __m256 scalev = _mm256_load_ps(scale), slopev = _mm256_mul_ps(axv, scalev);
    const __m256i lane16 = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i laneI = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i step[kAttributeCount];
    for (int k = 0; k < kAttributeCount; ++k) step[k] = _mm256_mullo_epi16(_mm256_set1_epi16(st.step[k]), lane16);
    const __m256i colorOne = _mm256_set1_epi16(kColorOne), q15One = _mm256_set1_epi16(kQ15One);
    const __m256i level5 = _mm256_set1_epi16(kLevel5), level6 = _mm256_set1_epi16(kLevel6);
    const __m256i fogR = _mm256_set1_epi16((short)ps.fogFixed[0]), fogG = _mm256_set1_epi16((short)ps.fogFixed[1]),
                  fogB = _mm256_set1_epi16((short)ps.fogFixed[2]);
    const __m256i zStepLo = _mm256_mullo_epi32(_mm256_set1_epi32((int32_t)p.zx), laneI);
    const __m256i zStepHi = _mm256_add_epi32(zStepLo, _mm256_set1_epi32((int32_t)(p.zx * 8)));
    const __m256i zRound = _mm256_set1_epi32(1 << (kDepthFractionBits - 1));
    const bool write = ps.depthWrite;
    const int64_t zxAbs = p.zx < 0 ? -p.zx : p.zx;

    for (int r = 0; r < batch.count; ++r) {
        const RowSpan& row = batch.rows[r];
        const int count = row.x1 - row.x0;
        int64_t z0 = 0;
        if (Func != 0) {
            z0 = p.DepthAt(row.x0, row.y);
            // Depth in 32-bit lanes; needle-thin triangles with steeper
            // depth go to the scalar routine.
            if (z0 >= limit || z0 <= -limit || zxAbs * (count + 16) >= limit) {
                SpanBatch one{batch.planes, t, &row, 1};
                SelectScalarSpan(ps)(ps, one);
                continue;
            }
        }
        const __m256 startv = _mm256_mul_ps(
            _mm256_add_ps(_mm256_add_ps(a0v, _mm256_mul_ps(axv, _mm256_set1_ps((float)row.x0 - p.ox))),
                          _mm256_mul_ps(ayv, _mm256_set1_ps((float)row.y - p.oy))),
            scalev);
        const __m256i thr = _mm256_loadu_si256((const __m256i*)&ps.thresholdRow[row.y & 3][row.x0 & 3]);
        uint16_t* color = t.color + (ptrdiff_t)row.y * t.pitch + row.x0;
        uint16_t* depth = Func != 0 ? t.depth + (ptrdiff_t)row.y * t.depthPitch + row.x0 : nullptr;

        for (int i = 0; i < count; i += 16) {
            const int n = std::min(count - i, 16);
            __m256i pass = _mm256_cmpgt_epi16(_mm256_set1_epi16((short)n), lane16);
            if (Func != 0) {
                const bool whole = row.x0 + i + 16 <= t.depthPitch;
                const __m256i zb = _mm256_set1_epi32((int32_t)(z0 + p.zx * i));
                __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(zb, zStepLo), zRound), kDepthFractionBits);
                __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(zb, zStepHi), zRound), kDepthFractionBits);
                __m256i zi = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
                __m256i stored = Load16(depth + i, n, whole);
                pass = _mm256_and_si256(pass, DepthMask<Func>(zi, stored));
                if (_mm256_testz_si256(pass, pass)) continue;
                if (write) Store16(depth + i, _mm256_blendv_epi8(stored, zi, pass), n, whole);
            }
            // Base values of this group of 16, saturated to 16 bits, as
            // 16-bit lanes 0..4 in attribute order.
            const __m256i packed = _mm256_packs_epi32(
                _mm256_cvtps_epi32(_mm256_add_ps(startv, _mm256_mul_ps(slopev, _mm256_set1_ps((float)i)))),
                _mm256_setzero_si256());
            const __m128i base = _mm_unpacklo_epi64(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
            __m256i R = Clamp16(_mm256_add_epi16(_mm256_broadcastw_epi16(base), step[kRed]), colorOne);
            __m256i G = Clamp16(_mm256_add_epi16(_mm256_broadcastw_epi16(_mm_srli_si128(base, 2)), step[kGreen]), colorOne);
            __m256i B = Clamp16(_mm256_add_epi16(_mm256_broadcastw_epi16(_mm_srli_si128(base, 4)), step[kBlue]), colorOne);
            if (Fog) {
                __m256i f = Clamp16(_mm256_add_epi16(_mm256_broadcastw_epi16(_mm_srli_si128(base, 8)), step[kFog]), q15One);
                __m256i fog = _mm256_sub_epi16(q15One, f);
                R = _mm256_sub_epi16(R, _mm256_mulhrs_epi16(_mm256_sub_epi16(R, fogR), fog));
                G = _mm256_sub_epi16(G, _mm256_mulhrs_epi16(_mm256_sub_epi16(G, fogG), fog));
                B = _mm256_sub_epi16(B, _mm256_mulhrs_epi16(_mm256_sub_epi16(B, fogB), fog));
            }
            const bool whole = row.x0 + i + 16 <= t.pitch;
            __m256i old = Load16(color + i, n, whole);
            if (Blend) {
                __m256i as = Clamp16(_mm256_add_epi16(_mm256_broadcastw_epi16(_mm_srli_si128(base, 6)), step[kAlpha]), q15One);
                __m256i r5 = _mm256_srli_epi16(old, 11);
                __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(old, 5), _mm256_set1_epi16(63));
                __m256i b5 = _mm256_and_si256(old, _mm256_set1_epi16(31));
                __m256i dr = _mm256_slli_epi16(_mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2)), 7);
                __m256i dg = _mm256_slli_epi16(_mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4)), 7);
                __m256i db = _mm256_slli_epi16(_mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2)), 7);
                const int sf = ps.srcBlend, df = ps.dstBlend;
                R = _mm256_min_epi16(_mm256_adds_epi16(Term(sf, R, R, dr, as), Term(df, dr, R, dr, as)), colorOne);
                G = _mm256_min_epi16(_mm256_adds_epi16(Term(sf, G, G, dg, as), Term(df, dg, G, dg, as)), colorOne);
                B = _mm256_min_epi16(_mm256_adds_epi16(Term(sf, B, B, db, as), Term(df, db, B, db, as)), colorOne);
            }
            R = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(R, level5), thr), 8);
            G = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(G, level6), thr), 8);
            B = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(B, level5), thr), 8);
            __m256i pix = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(R, 11), _mm256_slli_epi16(G, 5)), B);
            Store16(color + i, _mm256_blendv_epi8(old, pix, pass), n, whole);
        }
    }
}

#pragma GCC pop_options

template <int Func>
SpanFn ForFunc(const PixelState& ps)
{
    if (ps.blend) return ps.fog ? VectorSpan<Func, true, true> : VectorSpan<Func, true, false>;
    return ps.fog ? VectorSpan<Func, false, true> : VectorSpan<Func, false, false>;
}

} // namespace

bool Avx2SpanSupported()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

SpanFn SelectAvx2Span(const PixelState& ps)
{
    if (!Avx2SpanSupported()) return nullptr;
    return ForDepthFunc(DepthFuncOf(ps), [&]<int Func>() { return ForFunc<Func>(ps); });
}

#else

bool Avx2SpanSupported() { return false; }
SpanFn SelectAvx2Span(const PixelState&) { return nullptr; }

#endif

} // namespace w32::d3d
