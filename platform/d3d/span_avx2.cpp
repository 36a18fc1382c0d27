// span_avx2.cpp -- span routines for processors with AVX2, eight pixels per step
//
// The same expressions as the scalar reference (pixel_shade.h), evaluated in
// the same order on eight lanes, so the pixels are identical: attributes
// a + ax·i in float, depth as 16.12 integers, fog, blend, then truncation of
// C·(2ⁿ − 1)/255 + t. A span whose depth values do not fit 32-bit lanes (only
// needle-thin triangles) is handed to the scalar routine.
#include "span.h"

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W32_HAVE_AVX2_SPANS 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX2_SPANS
namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

inline __m256 Clamp(__m256 v, __m256 hi) { return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), hi); }

inline __m256 Factor(int factor, __m256 s, __m256 d, __m256 as)
{
    const __m256 one = _mm256_set1_ps(1.0f), inv255 = _mm256_set1_ps(1.0f / 255.0f);
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return one;
    case D3DBLEND_SRCCOLOR: return _mm256_mul_ps(s, inv255);
    case D3DBLEND_INVSRCCOLOR: return _mm256_sub_ps(one, _mm256_mul_ps(s, inv255));
    case D3DBLEND_SRCALPHA: return as;
    case D3DBLEND_INVSRCALPHA: return _mm256_sub_ps(one, as);
    case D3DBLEND_DESTCOLOR: return _mm256_mul_ps(d, inv255);
    case D3DBLEND_INVDESTCOLOR: return _mm256_sub_ps(one, _mm256_mul_ps(d, inv255));
    default: return _mm256_setzero_ps();
    }
}

template <int Func>
inline __m256i DepthMask(__m256i in, __m256i stored)
{
    const __m256i all = _mm256_set1_epi32(-1);
    switch (Func) {
    case D3DCMP_NEVER: return _mm256_setzero_si256();
    case D3DCMP_LESS: return _mm256_cmpgt_epi32(stored, in);
    case D3DCMP_EQUAL: return _mm256_cmpeq_epi32(in, stored);
    case D3DCMP_LESSEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(in, stored), all);
    case D3DCMP_GREATER: return _mm256_cmpgt_epi32(in, stored);
    case D3DCMP_NOTEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi32(in, stored), all);
    case D3DCMP_GREATEREQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(stored, in), all);
    default: return all;
    }
}

inline __m256i Load8(const uint16_t* p, int n)
{
    if (n >= 8) return _mm256_cvtepu16_epi32(_mm_loadu_si128((const __m128i*)p));
    uint16_t tmp[8] = {};
    memcpy(tmp, p, (size_t)n * 2);
    return _mm256_cvtepu16_epi32(_mm_loadu_si128((const __m128i*)tmp));
}

inline void Store8(uint16_t* p, __m256i v, int n)
{
    __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    if (n >= 8) {
        _mm_storeu_si128((__m128i*)p, packed);
        return;
    }
    uint16_t tmp[8];
    _mm_storeu_si128((__m128i*)tmp, packed);
    memcpy(p, tmp, (size_t)n * 2);
}

template <int Func, bool Blend, bool Fog>
void VectorSpan(const PixelState& ps, const Span& s)
{
    if (Func == D3DCMP_NEVER) return;
    if (Func != 0) {
        const int64_t limit = int64_t(1) << 30;
        int64_t reach = (s.zx < 0 ? -s.zx : s.zx) * (s.count + 8);
        if (s.z >= limit || s.z <= -limit || reach >= limit) {
            SelectScalarSpan(ps)(ps, s);
            return;
        }
    }
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i laneI = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 c255 = _mm256_set1_ps(255.0f), c1 = _mm256_set1_ps(1.0f);
    const __m256 k5 = _mm256_set1_ps(kScale5), k6 = _mm256_set1_ps(kScale6);
    const float* row = ps.threshold[s.y & 3];
    const int x = s.x;
    const __m256 thr = _mm256_setr_ps(row[x & 3], row[(x + 1) & 3], row[(x + 2) & 3], row[(x + 3) & 3], row[x & 3],
                                      row[(x + 1) & 3], row[(x + 2) & 3], row[(x + 3) & 3]);
    const __m256 a0 = _mm256_set1_ps(s.a[kRed]), a1 = _mm256_set1_ps(s.a[kGreen]), a2 = _mm256_set1_ps(s.a[kBlue]);
    const __m256 d0 = _mm256_set1_ps(s.ax[kRed]), d1 = _mm256_set1_ps(s.ax[kGreen]),
                 d2 = _mm256_set1_ps(s.ax[kBlue]);
    const __m256 fogR = _mm256_set1_ps(ps.fogColor[0]), fogG = _mm256_set1_ps(ps.fogColor[1]),
                 fogB = _mm256_set1_ps(ps.fogColor[2]);
    const __m256i zStep = _mm256_mullo_epi32(_mm256_set1_epi32((int32_t)s.zx), laneI);
    const __m256i zRound = _mm256_set1_epi32(1 << (kDepthFractionBits - 1));
    const __m256i zMax = _mm256_set1_epi32(65535);
    const bool write = ps.depthWrite;

    for (int i = 0; i < s.count; i += 8) {
        const int n = s.count - i;
        __m256i pass = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), laneI);
        __m256i zi = _mm256_setzero_si256(), stored = _mm256_setzero_si256();
        if (Func != 0) {
            __m256i zq = _mm256_add_epi32(_mm256_set1_epi32((int32_t)(s.z + s.zx * i)), zStep);
            zi = _mm256_srai_epi32(_mm256_add_epi32(zq, zRound), kDepthFractionBits);
            zi = _mm256_min_epi32(_mm256_max_epi32(zi, _mm256_setzero_si256()), zMax);
            stored = Load8(s.depth + i, n);
            pass = _mm256_and_si256(pass, DepthMask<Func>(zi, stored));
            if (_mm256_testz_si256(pass, pass)) continue;
            if (write) Store8(s.depth + i, _mm256_blendv_epi8(stored, zi, pass), n);
        }
        const __m256 fi = _mm256_add_ps(_mm256_set1_ps((float)i), lane);
        __m256 r = Clamp(_mm256_add_ps(a0, _mm256_mul_ps(d0, fi)), c255);
        __m256 g = Clamp(_mm256_add_ps(a1, _mm256_mul_ps(d1, fi)), c255);
        __m256 b = Clamp(_mm256_add_ps(a2, _mm256_mul_ps(d2, fi)), c255);
        if (Fog) {
            __m256 f = Clamp(_mm256_add_ps(_mm256_set1_ps(s.a[kFog]), _mm256_mul_ps(_mm256_set1_ps(s.ax[kFog]), fi)),
                             c1);
            r = _mm256_add_ps(fogR, _mm256_mul_ps(f, _mm256_sub_ps(r, fogR)));
            g = _mm256_add_ps(fogG, _mm256_mul_ps(f, _mm256_sub_ps(g, fogG)));
            b = _mm256_add_ps(fogB, _mm256_mul_ps(f, _mm256_sub_ps(b, fogB)));
        }
        __m256i old = Load8(s.color + i, n);
        if (Blend) {
            __m256 as = _mm256_mul_ps(
                Clamp(_mm256_add_ps(_mm256_set1_ps(s.a[kAlpha]), _mm256_mul_ps(_mm256_set1_ps(s.ax[kAlpha]), fi)), c255),
                _mm256_set1_ps(1.0f / 255.0f));
            __m256i r5 = _mm256_srli_epi32(old, 11);
            __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(old, 5), _mm256_set1_epi32(63));
            __m256i b5 = _mm256_and_si256(old, _mm256_set1_epi32(31));
            __m256 dr = _mm256_cvtepi32_ps(_mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2)));
            __m256 dg = _mm256_cvtepi32_ps(_mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4)));
            __m256 db = _mm256_cvtepi32_ps(_mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2)));
            r = Clamp(_mm256_add_ps(_mm256_mul_ps(r, Factor(ps.srcBlend, r, dr, as)),
                                    _mm256_mul_ps(dr, Factor(ps.dstBlend, r, dr, as))),
                      c255);
            g = Clamp(_mm256_add_ps(_mm256_mul_ps(g, Factor(ps.srcBlend, g, dg, as)),
                                    _mm256_mul_ps(dg, Factor(ps.dstBlend, g, dg, as))),
                      c255);
            b = Clamp(_mm256_add_ps(_mm256_mul_ps(b, Factor(ps.srcBlend, b, db, as)),
                                    _mm256_mul_ps(db, Factor(ps.dstBlend, b, db, as))),
                      c255);
        }
        __m256i R = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(r, k5), thr));
        __m256i G = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(g, k6), thr));
        __m256i B = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(b, k5), thr));
        __m256i pix = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(R, 11), _mm256_slli_epi32(G, 5)), B);
        Store8(s.color + i, _mm256_blendv_epi8(old, pix, pass), n);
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

bool VectorSpanSupported()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

SpanFn SelectVectorSpan(const PixelState& ps)
{
    if (!VectorSpanSupported()) return nullptr;
    if (!ps.depthTest) return ForFunc<0>(ps);
    switch (ps.depthFunc) {
    case D3DCMP_NEVER: return ForFunc<D3DCMP_NEVER>(ps);
    case D3DCMP_LESS: return ForFunc<D3DCMP_LESS>(ps);
    case D3DCMP_EQUAL: return ForFunc<D3DCMP_EQUAL>(ps);
    case D3DCMP_LESSEQUAL: return ForFunc<D3DCMP_LESSEQUAL>(ps);
    case D3DCMP_GREATER: return ForFunc<D3DCMP_GREATER>(ps);
    case D3DCMP_NOTEQUAL: return ForFunc<D3DCMP_NOTEQUAL>(ps);
    case D3DCMP_GREATEREQUAL: return ForFunc<D3DCMP_GREATEREQUAL>(ps);
    default: return ForFunc<D3DCMP_ALWAYS>(ps);
    }
}

#else

bool VectorSpanSupported() { return false; }
SpanFn SelectVectorSpan(const PixelState&) { return nullptr; }

#endif

} // namespace w32::d3d
