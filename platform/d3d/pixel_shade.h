// pixel_shade.h -- the per-pixel steps every written pixel goes through, scalar form
//
// Pixels are computed in 16-bit fixed point, so that the vectorised spans can
// hold sixteen pixels in one register and still give bit-identical results:
//   colour channels 8.7 (0..32640 = 0..255), alpha and fog factor Q15 (0..32767).
// Order: depth test (incoming <func> stored; a failed test writes nothing),
// depth write, colour clamped, fog C = C − (1 − f)·(C − Cfog), blend
// C = Src·SrcFactor + Dst·DestFactor (Dst expanded from RGB565 by bit
// replication), then RGB565: n-bit level = floor(C·(2ⁿ − 1)/255 + t) with t
// 0.5 (rounding) or the ordered-dither threshold of the pixel. Products of
// two fixed-point values round as (a·b + 2¹⁴) >> 15.
#pragma once

#include <stdint.h>

#include <algorithm>

#if defined(__SSE__)
#include <xmmintrin.h>
#else
#include <math.h>
#endif

#include "d3d/resolved_state.h"
#include "d3d/screen_vertex.h"

namespace w32::d3d {

constexpr int kColorOne = 255 * 128; // 8.7 fixed point
constexpr int kQ15One = 32767;
constexpr float kColorScale = 128.0f;
constexpr float kAlphaScale = 32767.0f / 255.0f;
constexpr float kFogScale = 32767.0f;
constexpr int kLevel5 = 15934; // 31·256/32640 in Q16: 8.7 colour to 5-bit level, 8 fraction bits
constexpr int kLevel6 = 32382; // 63·256/32640 in Q16

// The fixed-point value of an attribute's 1 (255 for colours).
inline int AttributeOne(int k)
{
    return k >= kAlpha ? kQ15One : kColorOne;
}

// The scale from an attribute's float value to its fixed-point value.
inline float AttributeScale(int k)
{
    return k == kFog ? kFogScale : (k == kAlpha ? kAlphaScale : kColorScale);
}

// Nearest integer, ties to even (the processor's rounding), as the vector code does.
inline int RoundToInt(float v)
{
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return (int)lrintf(v);
#endif
}

// What a 16-bit saturating operation keeps of v.
inline int Saturate16(int v)
{
    return std::clamp(v, -32768, 32767);
}

// Attribute k's vertex values in the triangle with planes `p`, fixed point,
// within 0..one: the range that none of its interpolated values may leave.
inline void AttributeRange(const TrianglePlanes& p, int k, int16_t* lo, int16_t* hi)
{
    const float scale = AttributeScale(k);
    *lo = (int16_t)std::clamp(RoundToInt(p.minA[k] * scale), 0, AttributeOne(k));
    *hi = (int16_t)std::clamp(RoundToInt(p.maxA[k] * scale), 0, AttributeOne(k));
}

template <int Func>
inline bool DepthPasses(int incoming, int stored)
{
    switch (Func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return incoming < stored;
    case D3DCMP_EQUAL: return incoming == stored;
    case D3DCMP_LESSEQUAL: return incoming <= stored;
    case D3DCMP_GREATER: return incoming > stored;
    case D3DCMP_NOTEQUAL: return incoming != stored;
    case D3DCMP_GREATEREQUAL: return incoming >= stored;
    default: return true;
    }
}

// 16.12 depth to the stored 16-bit value, rounded.
inline int QuantizeDepth(int64_t z)
{
    int64_t v = (z + (1 << (kDepthFractionBits - 1))) >> kDepthFractionBits;
    return (int)std::clamp<int64_t>(v, 0, 65535);
}

inline int MulQ15(int a, int b)
{
    return (a * b + 0x4000) >> 15;
}

// Source or destination term of the blend: x · factor, factors in Q15; ONE
// and the alpha of the target (which has none, so 1) keep x exactly.
inline int BlendTerm(int factor, int x, int s, int d, int as)
{
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return x;
    case D3DBLEND_SRCCOLOR: return MulQ15(x, s + (s >> 8));
    case D3DBLEND_INVSRCCOLOR: return MulQ15(x, kQ15One - (s + (s >> 8)));
    case D3DBLEND_SRCALPHA: return MulQ15(x, as);
    case D3DBLEND_INVSRCALPHA: return MulQ15(x, kQ15One - as);
    case D3DBLEND_DESTCOLOR: return MulQ15(x, d + (d >> 8));
    case D3DBLEND_INVDESTCOLOR: return MulQ15(x, kQ15One - (d + (d >> 8)));
    default: return 0; // ZERO, INVDESTALPHA, SRCALPHASAT (min(As, 1 − Ad) = 0)
    }
}

inline int Expand5(unsigned v)
{
    return (int)((v << 3) | (v >> 2)) << 7;
}
inline int Expand6(unsigned v)
{
    return (int)((v << 2) | (v >> 4)) << 7;
}

// Shades and writes one pixel whose depth test (if any) has passed. `c` holds
// the fixed-point attributes (colour 8.7, alpha and fog Q15), not yet
// clamped; `threshold` is t·256.
template <bool Blend, bool Fog>
__attribute__((always_inline)) inline void WriteColor(const PixelState& ps, uint16_t* pixel, const int* c,
                                                      int threshold)
{
    int r = std::clamp(c[kRed], 0, kColorOne), g = std::clamp(c[kGreen], 0, kColorOne),
        b = std::clamp(c[kBlue], 0, kColorOne);
    if (Fog) { // with the fog amount 1 − f, so that f = 1 leaves the colour exactly
        int fog = kQ15One - std::clamp(c[kFog], 0, kQ15One);
        r -= MulQ15(r - ps.fogFixed[0], fog);
        g -= MulQ15(g - ps.fogFixed[1], fog);
        b -= MulQ15(b - ps.fogFixed[2], fog);
    }
    if (Blend) {
        int as = std::clamp(c[kAlpha], 0, kQ15One);
        uint16_t old = *pixel;
        int dr = Expand5(old >> 11), dg = Expand6((old >> 5) & 63), db = Expand5(old & 31);
        r = std::clamp(BlendTerm(ps.srcBlend, r, r, dr, as) + BlendTerm(ps.dstBlend, dr, r, dr, as), 0, kColorOne);
        g = std::clamp(BlendTerm(ps.srcBlend, g, g, dg, as) + BlendTerm(ps.dstBlend, dg, g, dg, as), 0, kColorOne);
        b = std::clamp(BlendTerm(ps.srcBlend, b, b, db, as) + BlendTerm(ps.dstBlend, db, b, db, as), 0, kColorOne);
    }
    int R = (((r * kLevel5) >> 16) + threshold) >> 8;
    int G = (((g * kLevel6) >> 16) + threshold) >> 8;
    int B = (((b * kLevel5) >> 16) + threshold) >> 8;
    *pixel = (uint16_t)((R << 11) | (G << 5) | B);
}

// Float attributes (colour 0..255, fog 0..1) to the fixed-point ones.
inline void ToFixed(const float* a, int* c)
{
    for (int k = 0; k < kAttributeCount; ++k) c[k] = RoundToInt(a[k] * AttributeScale(k));
}

} // namespace w32::d3d
