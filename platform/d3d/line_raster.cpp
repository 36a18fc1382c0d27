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

#if defined(__SSE2__)
#include <emmintrin.h>
#define W32_HAVE_SSE2_LINES 1
#endif

#include <algorithm>
#include <utility>

namespace w32::d3d {
namespace {

// A line's end points in drawing order (increasing along the major axis) with
// their major/minor coordinates in 1/16 pixel, shared by both line routines.
struct OrderedLine {
    const ScreenVertex* a;
    const ScreenVertex* b;
    bool xMajor;
    int64_t ma, mb; // major coordinates of a and b
    int64_t na, nb; // minor coordinates of a and b
    int64_t dm, dn; // mb - ma, nb - na
};

inline OrderedLine OrderLine(const ScreenVertex& a0, const ScreenVertex& b0)
{
    int64_t ddx = (int64_t)b0.x - a0.x, ddy = (int64_t)b0.y - a0.y;
    bool xMajor = std::llabs(ddx) >= std::llabs(ddy);
    const ScreenVertex* a = &a0;
    const ScreenVertex* b = &b0;
    if (xMajor ? ddx < 0 : ddy < 0) std::swap(a, b);
    int64_t ma = xMajor ? a->x : a->y, mb = xMajor ? b->x : b->y;
    int64_t na = xMajor ? a->y : a->x, nb = xMajor ? b->y : b->x;
    return {a, b, xMajor, ma, mb, na, nb, mb - ma, nb - na};
}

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
    const auto [a, b, xMajor, ma, mb, na, nb, dm, dn] = OrderLine(a0, b0);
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

#if W32_HAVE_SSE2_LINES

// Lanes 0..3 of two 16-bit vectors multiplied in Q15, (a·b + 2¹⁴) >> 15, as 32-bit lanes.
inline __m128i MulQ15x4(__m128i a, __m128i b)
{
    __m128i prod = _mm_unpacklo_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epi16(a, b));
    return _mm_srai_epi32(_mm_add_epi32(prod, _mm_set1_epi32(0x4000)), 15);
}

// BlendTerm for the r, g, b lanes: x·factor as 32-bit lanes; `as` holds the
// source alpha in every lane, `one` Q15 one.
inline __m128i BlendTermx4(int factor, __m128i x, __m128i s, __m128i d, __m128i as, __m128i one)
{
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
    case D3DBLEND_SRCCOLOR: return MulQ15x4(x, _mm_add_epi16(s, _mm_srli_epi16(s, 8)));
    case D3DBLEND_INVSRCCOLOR: return MulQ15x4(x, _mm_sub_epi16(one, _mm_add_epi16(s, _mm_srli_epi16(s, 8))));
    case D3DBLEND_SRCALPHA: return MulQ15x4(x, as);
    case D3DBLEND_INVSRCALPHA: return MulQ15x4(x, _mm_sub_epi16(one, as));
    case D3DBLEND_DESTCOLOR: return MulQ15x4(x, _mm_add_epi16(d, _mm_srli_epi16(d, 8)));
    case D3DBLEND_INVDESTCOLOR: return MulQ15x4(x, _mm_sub_epi16(one, _mm_add_epi16(d, _mm_srli_epi16(d, 8))));
    default: return _mm_setzero_si128();
    }
}

// The wireframe edge of the reference above, with the per-pixel work cut
// down: no divisions beyond one in the set-up, the attributes stepped in one
// SSE register (the same float additions, so the same values), pointers and
// the dither row stepped instead of recomputed, and the pixels outside the
// viewport's minor range skipped without shading (the minor coordinate is
// monotonic along the line, so once it leaves the range the line is done).
template <int Func, bool Blend, bool Fog>
void FastLine(const RasterContext& ctx, const ScreenVertex& a0, const ScreenVertex& b0, const TrianglePlanes* planes)
{
    if (!planes) return Line<Func, Blend, Fog>(ctx, a0, b0, planes);
    const ViewportState& vp = *ctx.viewport;
    const auto [a, b, xMajor, ma, mb, na, nb, dm, dn] = OrderLine(a0, b0);
    if (dm == 0) return Line<Func, Blend, Fog>(ctx, a0, b0, planes); // a single point
    const TrianglePlanes& p = *planes;
    constexpr int kUsed = Fog ? kAttributeCount : (Blend ? kAlpha + 1 : kBlue + 1);
    // The clamp to the triangle's values and the one to the pixel's range in
    // one: clamp(clamp(v, lo, hi), 0, one) = clamp(v, clamp(lo, 0, one), clamp(hi, 0, one)),
    // whose bounds fit 16 bits, so the saturating pack loses nothing.
    alignas(16) int16_t lo[8] = {}, hi[8] = {};
    for (int k = 0; k < kUsed; ++k) {
        float scale = AttributeScale(k);
        int one = k >= kAlpha ? kQ15One : kColorOne;
        lo[k] = (int16_t)std::clamp(RoundToInt(p.minA[k] * scale), 0, one);
        hi[k] = (int16_t)std::clamp(RoundToInt(p.maxA[k] * scale), 0, one);
    }

    // Shifts are floor divisions by the sub-pixel count.
    int first = (int)((ma + kSubPixels / 2) >> kSubPixelBits);
    int last = (int)((mb + kSubPixels / 2) >> kSubPixelBits);
    int lo0 = xMajor ? vp.clipLeft : vp.clipTop, hi0 = (xMajor ? vp.clipRight : vp.clipBottom) - 1;
    int m0 = std::max(first, lo0), m1 = std::min(last, hi0);
    if (m0 > m1) return;
    const int64_t D = (int64_t)kSubPixels * dm;
    int64_t n = na * dm + ((int64_t)m0 * kSubPixels - ma) * dn + (kSubPixels / 2) * dm;
    int64_t minor = FloorDiv(n, D);
    int64_t rem = n - minor * D;
    // |dn| <= dm, so the minor step is -1, 0 or 1 with its remainder in [0, D).
    const int64_t s = (int64_t)kSubPixels * dn;
    const int64_t stepMinor = s == D ? 1 : (s >= 0 ? 0 : -1);
    const int64_t stepRem = s - stepMinor * D;
    const int nlo = xMajor ? vp.clipTop : vp.clipLeft, nhi = (xMajor ? vp.clipBottom : vp.clipRight) - 1;

    int x = xMajor ? m0 : (int)minor, y = xMajor ? (int)minor : m0;
    int64_t z = p.DepthAt(x, y);
    const int64_t zMajor = xMajor ? p.zx : p.zy, zMinor = xMajor ? p.zy : p.zx;
    const int64_t zStep[2] = {zMajor + zMinor * stepMinor, zMajor + zMinor * (stepMinor + 1)};
    float a4[4] = {}, step4[2][4] = {};
    float fogA = 0, fogStep[2] = {};
    float fx = (float)x - p.ox, fy = (float)y - p.oy;
    for (int k = 0; k < kUsed; ++k) {
        float scale = AttributeScale(k);
        float v = (p.a0[k] + p.ax[k] * fx + p.ay[k] * fy) * scale;
        float major = (xMajor ? p.ax[k] : p.ay[k]) * scale, minorSlope = (xMajor ? p.ay[k] : p.ax[k]) * scale;
        float s0 = major + minorSlope * (float)stepMinor, s1 = major + minorSlope * (float)(stepMinor + 1);
        if (k == kFog) {
            fogA = v;
            fogStep[0] = s0;
            fogStep[1] = s1;
        } else {
            a4[k] = v;
            step4[0][k] = s0;
            step4[1][k] = s1;
        }
    }
    __m128 av = _mm_loadu_ps(a4);
    const __m128 stepv[2] = {_mm_loadu_ps(step4[0]), _mm_loadu_ps(step4[1])};
    const __m128i lov = _mm_load_si128((const __m128i*)lo), hiv = _mm_load_si128((const __m128i*)hi);
    // Lanes r, g, b (alpha untouched): the fog colour, Q15 one, and the RGB565 packing.
    const __m128i fogColor = _mm_setr_epi16((short)ctx.pixel->fogFixed[0], (short)ctx.pixel->fogFixed[1],
                                            (short)ctx.pixel->fogFixed[2], 0, 0, 0, 0, 0);
    const __m128i q15One = _mm_setr_epi16(kQ15One, kQ15One, kQ15One, 0, 0, 0, 0, 0);
    const __m128i level = _mm_setr_epi16(kLevel5, kLevel6, kLevel5, 0, 0, 0, 0, 0);
    const __m128i place = _mm_setr_epi16(1 << 11, 1 << 5, 1, 0, 0, 0, 0, 0);
    const __m128i q15All = _mm_set1_epi16(kQ15One), colorOne = _mm_set1_epi16(kColorOne);

    const RenderTarget& t = ctx.target;
    const PixelState& ps = *ctx.pixel;
    // Pointer steps for one major pixel without and with the minor carry.
    const ptrdiff_t cMajor = xMajor ? 1 : t.pitch, cMinor = xMajor ? t.pitch : 1;
    const ptrdiff_t dMajor = xMajor ? 1 : t.depthPitch, dMinor = xMajor ? t.depthPitch : 1;
    const ptrdiff_t cOff[2] = {cMajor + cMinor * stepMinor, cMajor + cMinor * (stepMinor + 1)};
    const ptrdiff_t dOff[2] = {dMajor + dMinor * stepMinor, dMajor + dMinor * (stepMinor + 1)};

    int m = m0;
    auto advance = [&]() {
        rem += stepRem;
        const int carry = rem >= D;
        rem -= carry ? D : 0;
        minor += stepMinor + carry;
        z += zStep[carry];
        av = _mm_add_ps(av, stepv[carry]);
        if (Fog) fogA += fogStep[carry];
        ++m;
        return carry;
    };
    // Up to the first pixel inside the minor range, stepping as the reference does.
    while (m <= m1 && (minor < nlo || minor > nhi)) advance();
    if (m > m1) return;
    x = xMajor ? m : (int)minor;
    y = xMajor ? (int)minor : m;
    uint16_t* cp = t.color + (ptrdiff_t)y * t.pitch + x;
    uint16_t* dp = Func != 0 ? t.depth + (ptrdiff_t)y * t.depthPitch + x : nullptr;
    const bool depthWrite = ps.depthWrite;
    // The pixels a few steps ahead, for prefetching: lines that run down the
    // target touch new cache lines of colour and depth at every pixel, and
    // waiting for them costs more than all the shading. Addresses only (a
    // prefetch never faults), so they may run past the line's end.
    constexpr int kAhead = 8;
    int64_t remAhead = rem;
    uintptr_t cAhead = (uintptr_t)cp, dAhead = (uintptr_t)dp;
    for (int i = 0; i < kAhead; ++i) {
        remAhead += stepRem;
        const int carry = remAhead >= D;
        remAhead -= carry ? D : 0;
        cAhead += cOff[carry] * sizeof(uint16_t);
        dAhead += dOff[carry] * sizeof(uint16_t);
    }
    for (;;) {
        bool pass = true;
        int zi = 0;
        if (Func != 0) {
            zi = QuantizeDepth(std::clamp(z, p.minZ, p.maxZ));
            pass = DepthPasses<Func>(zi, *dp);
        }
        if (pass) {
            if (Func != 0 && depthWrite) *dp = (uint16_t)zi;
            // r, g, b, alpha, fog as 16-bit lanes, clamped.
            __m128i v = _mm_packs_epi32(_mm_cvtps_epi32(av), _mm_cvtps_epi32(_mm_set_ss(Fog ? fogA : 0.0f)));
            v = _mm_min_epi16(_mm_max_epi16(v, lov), hiv);
            if (Fog) { // C −= (C − Cfog)·(1 − f), products rounded as (a·b + 2¹⁴) >> 15
                __m128i f = _mm_shufflelo_epi16(_mm_unpackhi_epi64(v, v), 0x40);
                f = _mm_sub_epi16(q15One, f);
                f = _mm_and_si128(f, _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0));
                __m128i d = _mm_sub_epi16(v, fogColor);
                __m128i prod = _mm_unpacklo_epi16(_mm_mullo_epi16(d, f), _mm_mulhi_epi16(d, f));
                prod = _mm_srai_epi32(_mm_add_epi32(prod, _mm_set1_epi32(0x4000)), 15);
                v = _mm_sub_epi16(v, _mm_packs_epi32(prod, _mm_setzero_si128()));
            }
            const int threshold = ps.threshold[y & 3][x & 3];
            if (Blend) { // lanes r, g, b against the expanded RGB565 of the target
                const unsigned old = *cp;
                const __m128i d = _mm_setr_epi16((short)Expand5(old >> 11), (short)Expand6((old >> 5) & 63),
                                                 (short)Expand5(old & 31), 0, 0, 0, 0, 0);
                const __m128i as = _mm_shufflelo_epi16(v, 0xFF);
                __m128i sum = _mm_add_epi32(BlendTermx4(ps.srcBlend, v, v, d, as, q15All),
                                            BlendTermx4(ps.dstBlend, d, v, d, as, q15All));
                v = _mm_packs_epi32(sum, _mm_setzero_si128());
                v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), colorOne);
            }
            // level = ((C·k) >> 16 + t) >> 8, then packed by one multiply-add
            __m128i lv = _mm_mulhi_epu16(v, level);
            lv = _mm_srli_epi16(_mm_add_epi16(lv, _mm_set1_epi16((short)threshold)), 8);
            lv = _mm_madd_epi16(lv, place);
            *cp = (uint16_t)(_mm_cvtsi128_si32(lv) + _mm_cvtsi128_si32(_mm_srli_si128(lv, 4)));
        }
        if (m == m1) return;
        const int carry = advance();
        if (minor < nlo || minor > nhi) return;
        cp += cOff[carry];
        if (Func != 0) dp += dOff[carry];
        {
            remAhead += stepRem;
            const int carryAhead = remAhead >= D;
            remAhead -= carryAhead ? D : 0;
            cAhead += cOff[carryAhead] * sizeof(uint16_t);
            _mm_prefetch((const char*)cAhead, _MM_HINT_T0);
            if (Func != 0) {
                dAhead += dOff[carryAhead] * sizeof(uint16_t);
                _mm_prefetch((const char*)dAhead, _MM_HINT_T0);
            }
        }
        x = xMajor ? m : (int)minor;
        y = xMajor ? (int)minor : m;
    }
}

#else

// Without SSE2 the reference draws every line.
template <int Func, bool Blend, bool Fog>
void FastLine(const RasterContext& ctx, const ScreenVertex& a, const ScreenVertex& b, const TrianglePlanes* planes)
{
    Line<Func, Blend, Fog>(ctx, a, b, planes);
}

#endif

template <int Func, bool Fast>
LineFn ForFunc(const PixelState& ps)
{
    if (Fast) {
        if (ps.blend) return ps.fog ? FastLine<Func, true, true> : FastLine<Func, true, false>;
        return ps.fog ? FastLine<Func, false, true> : FastLine<Func, false, false>;
    }
    if (ps.blend) return ps.fog ? Line<Func, true, true> : Line<Func, true, false>;
    return ps.fog ? Line<Func, false, true> : Line<Func, false, false>;
}

template <bool Fast>
LineFn Select(const PixelState& ps)
{
    if (!ps.depthTest) return ForFunc<0, Fast>(ps);
    switch (ps.depthFunc) {
    case D3DCMP_NEVER: return ForFunc<D3DCMP_NEVER, Fast>(ps);
    case D3DCMP_LESS: return ForFunc<D3DCMP_LESS, Fast>(ps);
    case D3DCMP_EQUAL: return ForFunc<D3DCMP_EQUAL, Fast>(ps);
    case D3DCMP_LESSEQUAL: return ForFunc<D3DCMP_LESSEQUAL, Fast>(ps);
    case D3DCMP_GREATER: return ForFunc<D3DCMP_GREATER, Fast>(ps);
    case D3DCMP_NOTEQUAL: return ForFunc<D3DCMP_NOTEQUAL, Fast>(ps);
    case D3DCMP_GREATEREQUAL: return ForFunc<D3DCMP_GREATEREQUAL, Fast>(ps);
    default: return ForFunc<D3DCMP_ALWAYS, Fast>(ps);
    }
}

} // namespace

LineFn SelectLine(const PixelState& ps, bool scalar) { return scalar ? Select<false>(ps) : Select<true>(ps); }

} // namespace w32::d3d
