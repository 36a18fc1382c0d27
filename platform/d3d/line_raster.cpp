// line_raster.cpp -- one-pixel lines for line lists, wireframe edges and points
//
// The rule: along the major axis (the longer of |dx|, |dy|; x on a tie) every
// pixel from round(start) to round(end) is drawn, both end points included;
// the minor coordinate is the line's value at that pixel centre, rounded with
// halves going up:  y = floor((ya·dx + (16X − xa)·dy + 8·dx) / (16·dx))  in
// 1/16 pixel units, stepped exactly like the triangle edges. The end points are
// ordered along the major axis first, so a segment drawn in either direction,
// or as the shared edge of two triangles, gives the same pixels.
#include "raster_context.h"

#include <math.h>

#include <algorithm>
#include <utility>

namespace w32::d3d {
namespace {

template <int Func, bool Blend, bool Fog>
inline void PlotFixed(const RasterContext& ctx, int x, int y, int64_t z, const int* c)
{
    const RenderTarget& t = ctx.target;
    const PixelState& ps = *ctx.pixel;
    if (Func != 0) {
        uint16_t* d = t.depth + (ptrdiff_t)y * t.depthPitch + x;
        int zi = QuantizeDepth(z);
        if (!DepthPasses<Func>(zi, *d)) return;
        if (ps.depthWrite) *d = (uint16_t)zi;
    }
    WriteColor<Blend, Fog>(ps, t.color + (ptrdiff_t)y * t.pitch + x, c, ps.threshold[y & 3][x & 3]);
}

template <int Func, bool Blend, bool Fog>
inline void Plot(const RasterContext& ctx, int x, int y, int64_t z, const float* a)
{
    const RenderTarget& t = ctx.target;
    const PixelState& ps = *ctx.pixel;
    if (Func != 0) {
        uint16_t* d = t.depth + (ptrdiff_t)y * t.depthPitch + x;
        int zi = QuantizeDepth(z);
        if (!DepthPasses<Func>(zi, *d)) return;
        if (ps.depthWrite) *d = (uint16_t)zi;
    }
    int c[kAttributeCount];
    ToFixed(a, c);
    WriteColor<Blend, Fog>(ps, t.color + (ptrdiff_t)y * t.pitch + x, c, ps.threshold[y & 3][x & 3]);
}

template <int Func, bool Blend, bool Fog>
void Line(const RasterContext& ctx, const ScreenVertex& a0, const ScreenVertex& b0, const TrianglePlanes* planes)
{
    const ViewportState& vp = *ctx.viewport;
    int64_t ddx = (int64_t)b0.x - a0.x, ddy = (int64_t)b0.y - a0.y;
    bool xMajor = std::llabs(ddx) >= std::llabs(ddy);
    const ScreenVertex* a = &a0;
    const ScreenVertex* b = &b0;
    if (xMajor ? ddx < 0 : ddy < 0) std::swap(a, b);

    // Major/minor coordinates of the ordered end points, 1/16 pixel.
    int64_t ma = xMajor ? a->x : a->y, mb = xMajor ? b->x : b->y;
    int64_t na = xMajor ? a->y : a->x, nb = xMajor ? b->y : b->x;
    int64_t dm = mb - ma, dn = nb - na;
    int first = (int)FloorDiv(ma + kSubPixels / 2, kSubPixels);
    int last = (int)FloorDiv(mb + kSubPixels / 2, kSubPixels);
    int lo = xMajor ? vp.clipLeft : vp.clipTop, hi = (xMajor ? vp.clipRight : vp.clipBottom) - 1;
    int m0 = std::max(first, lo), m1 = std::min(last, hi);
    if (m0 > m1) return;

    // Minor coordinate at major pixel m0, then stepped per pixel.
    int64_t D = dm > 0 ? (int64_t)kSubPixels * dm : 1;
    int64_t n = dm > 0 ? na * dm + ((int64_t)m0 * kSubPixels - ma) * dn + (kSubPixels / 2) * dm
                       : na + kSubPixels / 2;
    if (dm == 0) n = FloorDiv(na + kSubPixels / 2, kSubPixels) * D; // a single point
    int64_t minor = FloorDiv(n, D);
    int64_t rem = n - minor * D;
    int64_t s = dm > 0 ? (int64_t)kSubPixels * dn : 0;
    int64_t stepMinor = FloorDiv(s, D), stepRem = s - stepMinor * D;
    int nlo = xMajor ? vp.clipTop : vp.clipLeft, nhi = (xMajor ? vp.clipBottom : vp.clipRight) - 1;

    // Attributes this state uses: colour always, alpha for blending, fog for fog.
    constexpr int kUsed = Fog ? kAttributeCount : (Blend ? kAlpha + 1 : kBlue + 1);
    if (planes) {
        // Wireframe edges: the triangle's planes at the first pixel, then
        // stepped along the line (depth exactly, as integers; the others in
        // float), each value kept within the triangle's vertex values.
        const TrianglePlanes& p = *planes;
        int x = xMajor ? m0 : (int)minor, y = xMajor ? (int)minor : m0;
        int64_t z = p.DepthAt(x, y);
        const int64_t zMajor = xMajor ? p.zx : p.zy, zMinor = xMajor ? p.zy : p.zx;
        const int64_t zStep[2] = {zMajor + zMinor * stepMinor, zMajor + zMinor * (stepMinor + 1)};
        float a[kAttributeCount], aStep[2][kAttributeCount]; // per pixel, without and with a carry
        int lo[kAttributeCount], hi[kAttributeCount];
        float fx = (float)x - p.ox, fy = (float)y - p.oy;
        for (int k = 0; k < kUsed; ++k) {
            float scale = AttributeScale(k);
            a[k] = (p.a0[k] + p.ax[k] * fx + p.ay[k] * fy) * scale;
            float major = (xMajor ? p.ax[k] : p.ay[k]) * scale, minorSlope = (xMajor ? p.ay[k] : p.ax[k]) * scale;
            aStep[0][k] = major + minorSlope * (float)stepMinor;
            aStep[1][k] = major + minorSlope * (float)(stepMinor + 1);
            lo[k] = RoundToInt(p.minA[k] * scale);
            hi[k] = RoundToInt(p.maxA[k] * scale);
        }
        int c[kAttributeCount] = {0, 0, 0, kQ15One, kQ15One};
        for (int m = m0; m <= m1; ++m) {
            if (minor >= nlo && minor <= nhi) {
#pragma GCC unroll 5
                for (int k = 0; k < kUsed; ++k) c[k] = std::clamp(RoundToInt(a[k]), lo[k], hi[k]);
                int px = xMajor ? m : (int)minor, py = xMajor ? (int)minor : m;
                PlotFixed<Func, Blend, Fog>(ctx, px, py, std::clamp(z, p.minZ, p.maxZ), c);
            }
            minor += stepMinor;
            rem += stepRem;
            const int carry = rem >= D;
            minor += carry;
            rem -= carry ? D : 0;
            z += zStep[carry];
#pragma GCC unroll 5
            for (int k = 0; k < kUsed; ++k) a[k] += aStep[carry][k];
        }
        return;
    }

    float c[kAttributeCount];
    for (int m = m0; m <= m1; ++m) {
        if (minor >= nlo && minor <= nhi) {
            int x = xMajor ? m : (int)minor, y = xMajor ? (int)minor : m;
            float t = dm > 0 ? std::clamp((float)((int64_t)m * kSubPixels - ma) / (float)dm, 0.0f, 1.0f) : 0.0f;
            float zf = a->z + t * (b->z - a->z);
            int64_t z = llroundf(zf * (float)(1 << kDepthFractionBits));
            for (int k = 0; k < kAttributeCount; ++k) c[k] = a->attr[k] + t * (b->attr[k] - a->attr[k]);
            Plot<Func, Blend, Fog>(ctx, x, y, z, c);
        }
        minor += stepMinor;
        rem += stepRem;
        if (rem >= D) {
            ++minor;
            rem -= D;
        }
    }
}

template <int Func>
LineFn ForFunc(const PixelState& ps)
{
    if (ps.blend) return ps.fog ? Line<Func, true, true> : Line<Func, true, false>;
    return ps.fog ? Line<Func, false, true> : Line<Func, false, false>;
}

} // namespace

LineFn SelectLine(const PixelState& ps)
{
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

} // namespace w32::d3d
