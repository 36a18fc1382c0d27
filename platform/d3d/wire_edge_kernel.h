// wire_edge_kernel.h -- the wireframe-edge pipeline, written once for any lane count
//
// Included by each vector family's file inside its own target region and
// anonymous namespace, after it defines its lanes `L`:
//   L::N                 pixels per step
//   L::I, L::F, L::H     N 32-bit integers, N floats, N 16-bit integers
//   32-bit:  Iota Set Add Sub Mul Min Max Srai Store Carries ValidBits
//            K Above(a, b) (the lanes where a > b), AddWhere(a, K, b)
//   float:   SetF AddF SubF MulF ToF Round
//   16-bit:  Pack PackU HLoad HStore Bits(M) Gather16 Threshold
//   rows:    kMaskedRows, StoreRows (an x-major step's pixels
//            written a row at a time; without kMaskedRows a row needs room
//            for all N pixels)
//   and the shading lanes of pixel_shade_lanes.h
// The steps are those of the reference line routine (line_raster.cpp) and of
// pixel_shade.h, so that the pixels come out identical.
#pragma once

#include "d3d/pixel_shade_lanes.h"

// One attribute's plane at the pixel centres, fixed point and clamped:
// clamp(round((a0 + ax·fx + ay·fy)·scale), lo, hi), the reference's operations.
template <class L>
inline typename L::H Attribute(const TrianglePlanes& p, int k, typename L::F fx, typename L::F fy, typename L::H lo,
                               typename L::H hi)
{
    typename L::F v = L::AddF(L::AddF(L::SetF(p.a0[k]), L::MulF(L::SetF(p.ax[k]), fx)), L::MulF(L::SetF(p.ay[k]), fy));
    v = L::MulF(v, L::SetF(AttributeScale(k)));
    return L::HMin(L::HMax(L::Pack(L::Round(v)), lo), hi);
}

// Blend factors given as constants to an instantiation; kAnyFactor: read from the state.
constexpr int kAnyFactor = -1;

// The edge in drawing order, along x or along y: two routines, so that
// neither has a choice of axis inside its steps.
template <class L, int Func, bool Blend, bool Fog, bool Probe, int Src, int Dst, bool XMajor>
bool EdgeAlong(const RasterContext& ctx, const OrderedLine& l, const TrianglePlanes& p)
{
    using I = typename L::I;
    using F = typename L::F;
    using H = typename L::H;
    constexpr int N = L::N;
    const ViewportState& vp = *ctx.viewport;
    if (l.dm == 0) return false; // a single point
    const int64_t D = (int64_t)kSubPixels * l.dm;
    if (D >= (int64_t(1) << 25)) return false; // a step's walk must fit 32 bits

    // Shifts are floor divisions by the sub-pixel count.
    const int first = (int)((l.ma + kSubPixels / 2) >> kSubPixelBits);
    const int last = (int)((l.mb + kSubPixels / 2) >> kSubPixelBits);
    const int lo0 = XMajor ? vp.clipLeft : vp.clipTop, hi0 = (XMajor ? vp.clipRight : vp.clipBottom) - 1;
    int m = std::max(first, lo0);
    const int m1 = std::min(last, hi0);
    if (m > m1) return true;
    const int64_t n = l.na * l.dm + ((int64_t)m * kSubPixels - l.ma) * l.dn + (kSubPixels / 2) * l.dm;
    int64_t minor = FloorDiv(n, D);
    int64_t rem = n - minor * D;
    // |dn| <= dm, so the minor step is -1, 0 or 1 with its remainder in [0, D).
    const int64_t s = (int64_t)kSubPixels * l.dn;
    const int64_t stepMinor = s == D ? 1 : (s >= 0 ? 0 : -1);
    const int64_t stepRem = s - stepMinor * D;
    const int nlo = XMajor ? vp.clipTop : vp.clipLeft, nhi = (XMajor ? vp.clipBottom : vp.clipRight) - 1;
    // Up to the first pixel inside the minor range (it is monotonic along the
    // line, so after that the line ends where it leaves the range).
    while (m <= m1 && (minor < nlo || minor > nhi)) {
        rem += stepRem;
        const int carry = rem >= D;
        rem -= carry ? D : 0;
        minor += stepMinor + carry;
        ++m;
    }
    if (m > m1) return true;

    // Depth along the line in 32-bit lanes: z at the first pixel plus whole
    // steps, bounded by its values at both ends.
    const int64_t zMajor = XMajor ? p.zx : p.zy, zMinor = XMajor ? p.zy : p.zx;
    const int64_t zStep0 = zMajor + zMinor * stepMinor;
    int64_t z = p.DepthAt(XMajor ? m : (int)minor, XMajor ? (int)minor : m);
    int64_t count = m1 - m + 1;
    const int64_t kLimit = int64_t(1) << 30;
    if (std::llabs(z) + (count + N) * (std::llabs(zStep0) + std::llabs(zMinor)) >= kLimit) return false;
    if (std::llabs(p.minZ) >= kLimit || std::llabs(p.maxZ) >= kLimit) return false;
    const RenderTarget& t = ctx.target;
    if ((int64_t)std::max(t.pitch, t.depthPitch) * (vp.clipBottom + 1) >= kLimit) return false; // 32-bit offsets

    constexpr int kUsed = Fog ? kAttributeCount : (Blend ? kAlpha + 1 : kBlue + 1);
    // The clamp to the triangle's values and the one to the pixel's range in
    // one (AttributeRange keeps lo and hi within 0..one):
    // clamp(clamp(v, lo, hi), 0, one) = clamp(v, clamp(lo, 0, one), clamp(hi, 0, one)).
    // An attribute whose range is one value (the overlay's alpha) is that value
    // at every pixel, without its plane.
    H loA[kAttributeCount], hiA[kAttributeCount];
    bool flat[kAttributeCount] = {};
    for (int k = 0; k < kUsed; ++k) {
        int16_t lo, hi;
        AttributeRange(p, k, &lo, &hi);
        loA[k] = L::HSet(lo);
        hiA[k] = L::HSet(hi);
        flat[k] = lo == hi;
    }

    const PixelState& ps = *ctx.pixel;
    const I lane = L::Iota();
    // Lane i stands i·stepRem further along the walk: whole[i] pixels of the
    // minor axis and the rest part[i] in [0, D). So at a step whose walk
    // stands at (rem, minor), lane i's minor coordinate is
    // minor + i·stepMinor + whole[i], plus one where rem reaches D − part[i]
    // (rem > below[i]): every lane's place, offsets and depth are constants
    // of the edge plus one comparison a step, without a division or a product.
    const I DV = L::Set((int)D);
    const I laneRem = L::Mul(lane, L::Set((int)stepRem));
    const I whole = L::Carries(laneRem, DV, L::SetF(1.0f / (float)D));
    const I below = L::Sub(L::Sub(DV, L::Sub(laneRem, L::Mul(whole, DV))), L::Set(1));
    const I minorLane = L::Add(L::Mul(lane, L::Set((int)stepMinor)), whole);
    const I one = L::Set(1);
    const int cp = t.pitch, dp = t.depthPitch;
    const I colorLane =
        XMajor ? L::Add(lane, L::Mul(minorLane, L::Set(cp))) : L::Add(minorLane, L::Mul(lane, L::Set(cp)));
    const I depthLane =
        XMajor ? L::Add(lane, L::Mul(minorLane, L::Set(dp))) : L::Add(minorLane, L::Mul(lane, L::Set(dp)));
    const I colorCarry = XMajor ? L::Set(cp) : one, depthCarry = XMajor ? L::Set(dp) : one;
    const I zLane = L::Add(L::Mul(lane, L::Set((int)zStep0)), L::Mul(whole, L::Set((int)zMinor)));
    const I zCarry = L::Set((int)zMinor);
    // N lanes on: the walk's step over N pixels, parted the same way (only
    // lines longer than a step need it: most edges are one step).
    int64_t wholeN = 0, partN = 0;
    if (count > N) {
        wholeN = (N * stepRem) / D;
        partN = N * stepRem - wholeN * D;
    }

    const I minZ = L::Set((int)p.minZ), maxZ = L::Set((int)p.maxZ), zRound = L::Set(1 << (kDepthFractionBits - 1));
    const F ox = L::SetF(p.ox), oy = L::SetF(p.oy);
    const ShadeConstants<L> sc(ps);
    const bool depthWrite = ps.depthWrite;
    const int src = Src == kAnyFactor ? ps.srcBlend : Src, dst = Dst == kAnyFactor ? ps.dstBlend : Dst;
    const bool aligned = (((uintptr_t)t.color | (uintptr_t)t.depth) & 3) == 0;

    // An x-major step's pixels lie in a few rows, each a run of lanes: where
    // the family can, they are written a row at a time, as the spans do.
    const int rowRoom = std::min(cp, Func != 0 ? dp : cp) - N;
    // A y-major step's pixels lie in different rows, so in different 32-bit
    // words where rows are at least three pixels apart.
    const bool scatter = L::kScatter && !XMajor && aligned && cp >= 3 && (Func == 0 || dp >= 3);
    alignas(64) int32_t colorAt[N], depthAt[N], minorAt[N];
    for (;;) {
        const auto carry = L::Above(L::Set((int)rem), below);
        const I minorV = L::AddWhere(L::Add(L::Set((int)minor), minorLane), carry, one);
        const int colorBase = XMajor ? (int)minor * cp + m : (int)minor + m * cp;
        const int depthBase = XMajor ? (int)minor * dp + m : (int)minor + m * dp;
        const I cAt = L::AddWhere(L::Add(L::Set(colorBase), colorLane), carry, colorCarry);
        const I dAt = L::AddWhere(L::Add(L::Set(depthBase), depthLane), carry, depthCarry);

        const int valid = (int)std::min<int64_t>(count, N);
        const unsigned validBits = L::ValidBits(minorV, nlo, nhi, valid);
        const int validCount = __builtin_popcount(validBits); // a prefix: the minor range ends the line
        const bool byRows = XMajor && validCount > 0 && (L::kMaskedRows || m <= rowRoom);

        // What is there now.
        H oldColor = L::HSet(0), oldDepth = L::HSet(0);
        if (aligned) {
            if (Blend) oldColor = L::Gather16(t.color, cAt, validBits);
            if (Func != 0) oldDepth = L::Gather16(t.depth, dAt, validBits);
        } else { // buffers not on 4-byte boundaries: one pixel at a time
            L::Store(colorAt, cAt);
            if (Func != 0) L::Store(depthAt, dAt);
            alignas(64) uint16_t colors[N] = {}, depths[N] = {};
            for (int i = 0; i < validCount; ++i) {
                if (Blend) colors[i] = t.color[colorAt[i]];
                if (Func != 0) depths[i] = t.depth[depthAt[i]];
            }
            oldColor = L::HLoad(colors);
            oldDepth = L::HLoad(depths);
        }

        unsigned written = validBits;
        H zq = L::HSet(0);
        if (Func != 0) {
            I zv = L::AddWhere(L::Add(L::Set((int)z), zLane), carry, zCarry);
            zv = L::Min(L::Max(zv, minZ), maxZ);
            zq = L::PackU(L::Srai(L::Add(zv, zRound), kDepthFractionBits));
            written &= L::Bits(DepthPass<L, Func>(zq, oldDepth));
        }
        if (written) {
            const I majorV = L::Add(L::Set(m), lane);
            const I x = XMajor ? majorV : minorV, y = XMajor ? minorV : majorV;
            const F fx = L::SubF(L::ToF(x), ox), fy = L::SubF(L::ToF(y), oy);
            auto attribute = [&](int k) { return flat[k] ? loA[k] : Attribute<L>(p, k, fx, fy, loA[k], hiA[k]); };
            const H f = Fog ? attribute(kFog) : L::HSet(0), as = Blend ? attribute(kAlpha) : L::HSet(0);
            const H r = attribute(kRed), g = attribute(kGreen), b = attribute(kBlue);
            H color;
            if constexpr (Probe) {
                const H probed[kAttributeCount] = {r, g, b, as, f};
                color = probed[ps.probe];
            } else {
                color = Shade<L, Blend, Fog>(sc, src, dst, r, g, b, f, as, oldColor,
                                             L::Threshold(x, y, &ps.threshold[0][0]));
            }
            if (byRows) { // the rows from the first pixel's to the last's
                L::Store(minorAt, minorV);
                const int rowLo = std::min((int)minor, minorAt[validCount - 1]);
                const int rowHi = std::max((int)minor, minorAt[validCount - 1]);
                L::StoreRows(t.color + m, cp, minorV, rowLo, rowHi, written, color);
                if (Func != 0 && depthWrite) L::StoreRows(t.depth + m, dp, minorV, rowLo, rowHi, written, zq);
            } else if (scatter) {
                L::Scatter16(t.color, cAt, written, color);
                if (Func != 0 && depthWrite) L::Scatter16(t.depth, dAt, written, zq);
            } else {
                L::Store(colorAt, cAt);
                if (Func != 0) L::Store(depthAt, dAt);
                alignas(64) uint16_t colors[N], depths[N];
                L::HStore(colors, color);
                L::HStore(depths, zq);
                if (written == validBits) { // every valid lane passed: no selection
                    for (int i = 0; i < validCount; ++i) t.color[colorAt[i]] = colors[i];
                    if (Func != 0 && depthWrite)
                        for (int i = 0; i < validCount; ++i) t.depth[depthAt[i]] = depths[i];
                } else {
                    for (; written; written &= written - 1) {
                        const int i = __builtin_ctz(written);
                        t.color[colorAt[i]] = colors[i];
                        if (Func != 0 && depthWrite) t.depth[depthAt[i]] = depths[i];
                    }
                }
            }
        }
        if (validCount < N) return true;

        // N steps on.
        count -= N;
        if (count <= 0) return true;
        rem += partN;
        const int64_t carries = wholeN + (rem >= D);
        rem -= rem >= D ? D : 0;
        minor += N * stepMinor + carries;
        z += N * zStep0 + carries * zMinor;
        m += N;
    }
}

template <class L, int Func, bool Blend, bool Fog, bool Probe, int Src, int Dst>
bool EdgeWith(const RasterContext& ctx, const ScreenVertex& a0, const ScreenVertex& b0, const TrianglePlanes& p)
{
    // Unfogged triangles (the near ground) skip the fog step, as the spans do:
    // f = 1 leaves the colour exactly as it is.
    if constexpr (Fog && !Probe)
        if (p.minA[kFog] >= 1.0f) return EdgeWith<L, Func, Blend, false, false, Src, Dst>(ctx, a0, b0, p);
    const OrderedLine l = OrderLine(a0, b0);
    return l.xMajor ? EdgeAlong<L, Func, Blend, Fog, Probe, Src, Dst, true>(ctx, l, p)
                    : EdgeAlong<L, Func, Blend, Fog, Probe, Src, Dst, false>(ctx, l, p);
}

// The routine for the pixel state as the device resolved it: its depth
// function, fog, and blend factors. The pairs that blend by the source
// alpha (the usual transparency, either way round) have their factors as
// constants; any other pair is read from the state on every step.
template <class L>
WireEdgeFn SelectFor(const PixelState& ps)
{
    return ForPixelRoutine(ps, [&]<int Func, bool Blend, bool Fog, bool Probe>() -> WireEdgeFn {
        if (!Probe && Blend && ps.srcBlend == D3DBLEND_SRCALPHA && ps.dstBlend == D3DBLEND_INVSRCALPHA)
            return EdgeWith<L, Func, Blend, Fog, false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA>;
        if (!Probe && Blend && ps.srcBlend == D3DBLEND_INVSRCALPHA && ps.dstBlend == D3DBLEND_SRCALPHA)
            return EdgeWith<L, Func, Blend, Fog, false, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA>;
        return EdgeWith<L, Func, Blend, Fog, Probe, kAnyFactor, kAnyFactor>;
    });
}
