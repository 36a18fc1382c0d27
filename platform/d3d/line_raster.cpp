// line_raster.cpp -- one-pixel lines for line lists, wireframe edges and points
//
// The rule: along the major axis (the longer of |dx|, |dy|; x on a tie) every
// pixel from round(start) to round(end) is drawn, both end points included;
// the minor coordinate is the line's value at that pixel centre, rounded with
// halves going up:  y = floor((ya·dx + (16X − xa)·dy + 8·dx) / (16·dx))  in
// 1/16 pixel units, stepped exactly like the triangle edges. The end points are
// ordered along the major axis first, so a segment drawn in either direction,
// or as the shared edge of two triangles, gives the same pixels.
#include "d3d/raster_context.h"

#include <math.h>

#include <algorithm>

#include "d3d/depth_func.h"
#include "d3d/line_order.h"

namespace w32::d3d {
namespace {

template <int Func, bool Blend, bool Fog, bool Probe>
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
    uint16_t* pixel = t.color + (ptrdiff_t)y * t.pitch + x;
    if (Probe)
        *pixel = (uint16_t)std::clamp(c[ps.probe], 0, AttributeOne(ps.probe));
    else
        WriteColor<Blend, Fog>(ps, pixel, c, ps.threshold[y & 3][x & 3]);
}

template <int Func, bool Blend, bool Fog, bool Probe>
inline void Plot(const RasterContext& ctx, int x, int y, int64_t z, const float* a)
{
    int c[kAttributeCount];
    ToFixed(a, c);
    PlotFixed<Func, Blend, Fog, Probe>(ctx, x, y, z, c);
}

template <int Func, bool Blend, bool Fog, bool Probe>
void Line(const RasterContext& ctx, const ScreenVertex& a0, const ScreenVertex& b0, const TrianglePlanes* planes)
{
    const ViewportState& vp = *ctx.viewport;
    const auto [a, b, xMajor, ma, mb, na, nb, dm, dn] = OrderLine(a0, b0);
    int first = (int)FloorDiv(ma + kSubPixels / 2, kSubPixels);
    int last = (int)FloorDiv(mb + kSubPixels / 2, kSubPixels);
    int lo = xMajor ? vp.clipLeft : vp.clipTop, hi = (xMajor ? vp.clipRight : vp.clipBottom) - 1;
    int m0 = std::max(first, lo), m1 = std::min(last, hi);
    if (m0 > m1) return;

    // Minor coordinate at major pixel m0, then stepped per pixel.
    int64_t D = dm > 0 ? (int64_t)kSubPixels * dm : 1;
    int64_t n = dm > 0 ? na * dm + ((int64_t)m0 * kSubPixels - ma) * dn + (kSubPixels / 2) * dm : na + kSubPixels / 2;
    if (dm == 0) n = FloorDiv(na + kSubPixels / 2, kSubPixels) * D; // a single point
    int64_t minor = FloorDiv(n, D);
    int64_t rem = n - minor * D;
    int64_t s = dm > 0 ? (int64_t)kSubPixels * dn : 0;
    int64_t stepMinor = FloorDiv(s, D), stepRem = s - stepMinor * D;
    int nlo = xMajor ? vp.clipTop : vp.clipLeft, nhi = (xMajor ? vp.clipBottom : vp.clipRight) - 1;

    // Attributes this state uses: colour always, alpha for blending, fog for fog.
    constexpr int kUsed = Fog ? kAttributeCount : (Blend ? kAlpha + 1 : kBlue + 1);
    if (planes) {
        // Wireframe edges: depth (exactly, as integers) and the attributes from
        // the triangle's planes at each pixel centre, each kept within the
        // triangle's vertex values, so that they meet the solid fill.
        const TrianglePlanes& p = *planes;
        int16_t lo[kAttributeCount], hi[kAttributeCount];
        for (int k = 0; k < kUsed; ++k) AttributeRange(p, k, &lo[k], &hi[k]);
        int c[kAttributeCount] = {0, 0, 0, kQ15One, kQ15One};
        for (int m = m0; m <= m1; ++m) {
            if (minor >= nlo && minor <= nhi) {
                int px = xMajor ? m : (int)minor, py = xMajor ? (int)minor : m;
                float a[kAttributeCount];
                RowStart(p, px, py, a);
                for (int k = 0; k < kUsed; ++k)
                    c[k] = std::clamp(RoundToInt(a[k] * AttributeScale(k)), (int)lo[k], (int)hi[k]);
                PlotFixed<Func, Blend, Fog, Probe>(ctx, px, py, std::clamp(p.DepthAt(px, py), p.minZ, p.maxZ), c);
            }
            minor += stepMinor;
            rem += stepRem;
            if (rem >= D) {
                ++minor;
                rem -= D;
            }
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
            Plot<Func, Blend, Fog, Probe>(ctx, x, y, z, c);
        }
        minor += stepMinor;
        rem += stepRem;
        if (rem >= D) {
            ++minor;
            rem -= D;
        }
    }
}

} // namespace

LineFn SelectLine(const PixelState& ps)
{
    return ForPixelRoutine(
        ps, []<int Func, bool Blend, bool Fog, bool Probe>() -> LineFn { return Line<Func, Blend, Fog, Probe>; });
}

} // namespace w32::d3d
