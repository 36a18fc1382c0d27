// pixel_shade.h -- the per-pixel steps every written pixel goes through, scalar form
//
// Order: depth test (incoming <func> stored; a failed test writes nothing),
// depth write, colour clamped to 0..255, fog C = Cfog + f·(C − Cfog), blend
// C = Src·SrcFactor + Dst·DestFactor with Dst expanded from RGB565 by bit
// replication, then RGB565 by truncating C·(2ⁿ − 1)/255 + t, where t is 0.5
// (rounding) or the ordered-dither threshold of the pixel.
// The vectorised spans compute the same expressions in the same order, so
// both give identical pixels.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "resolved_state.h"
#include "screen_vertex.h"

namespace w32::d3d {

constexpr float kScale5 = 31.0f / 255.0f;
constexpr float kScale6 = 63.0f / 255.0f;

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

inline float Clamp255(float v) { return std::min(std::max(v, 0.0f), 255.0f); }
inline float Clamp1(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// One blend factor for one channel; `s`, `d` 0..255, `as` 0..1. The target has
// no alpha channel, so its alpha reads as 1.
inline float BlendFactor(int factor, float s, float d, float as)
{
    switch (factor) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return s * (1.0f / 255.0f);
    case D3DBLEND_INVSRCCOLOR: return 1.0f - s * (1.0f / 255.0f);
    case D3DBLEND_SRCALPHA: return as;
    case D3DBLEND_INVSRCALPHA: return 1.0f - as;
    case D3DBLEND_DESTALPHA: return 1.0f;
    case D3DBLEND_INVDESTALPHA: return 0.0f;
    case D3DBLEND_DESTCOLOR: return d * (1.0f / 255.0f);
    case D3DBLEND_INVDESTCOLOR: return 1.0f - d * (1.0f / 255.0f);
    case D3DBLEND_SRCALPHASAT: return 0.0f; // min(As, 1 − Ad) with Ad = 1
    default: return 0.0f;
    }
}

inline float Expand5(unsigned v) { return (float)((v << 3) | (v >> 2)); }
inline float Expand6(unsigned v) { return (float)((v << 2) | (v >> 4)); }

// Shades and writes one pixel whose depth test (if any) has passed.
// `c` holds r, g, b, alpha (0..255) and fog (0..1), not yet clamped.
template <bool Blend, bool Fog>
inline void WriteColor(const PixelState& ps, uint16_t* pixel, const float* c, float threshold)
{
    float r = Clamp255(c[kRed]), g = Clamp255(c[kGreen]), b = Clamp255(c[kBlue]);
    if (Fog) {
        float f = Clamp1(c[kFog]);
        r = ps.fogColor[0] + f * (r - ps.fogColor[0]);
        g = ps.fogColor[1] + f * (g - ps.fogColor[1]);
        b = ps.fogColor[2] + f * (b - ps.fogColor[2]);
    }
    if (Blend) {
        float as = Clamp255(c[kAlpha]) * (1.0f / 255.0f);
        uint16_t old = *pixel;
        float dr = Expand5(old >> 11), dg = Expand6((old >> 5) & 63), db = Expand5(old & 31);
        r = Clamp255(r * BlendFactor(ps.srcBlend, r, dr, as) + dr * BlendFactor(ps.dstBlend, r, dr, as));
        g = Clamp255(g * BlendFactor(ps.srcBlend, g, dg, as) + dg * BlendFactor(ps.dstBlend, g, dg, as));
        b = Clamp255(b * BlendFactor(ps.srcBlend, b, db, as) + db * BlendFactor(ps.dstBlend, b, db, as));
    }
    int R = (int)(r * kScale5 + threshold);
    int G = (int)(g * kScale6 + threshold);
    int B = (int)(b * kScale5 + threshold);
    *pixel = (uint16_t)((R << 11) | (G << 5) | B);
}

} // namespace w32::d3d
