// span_kernel.h -- the span routine, written once for any lane count
//
// Included by each vector family's span file inside its own target region and
// anonymous namespace, after it defines its lanes `L`:
//   L::N                 pixels per step: N / 16 groups of sixteen, each with
//                        its own base values (RowStepper)
//   L::H, L::M           the shading lanes of pixel_shade_lanes.h
//   L::F                 float lanes, eight per group: LoadF SetF AddF MulF
//   L::B                 Bases(F): each float lane rounded, saturated to 16 bits;
//                        Spread(B, k): attribute k of each group's bases in that group's lanes
//   L::I                 32-bit lanes, half a step: LoadI SetI AddI MulI SraiI;
//                        PackU2(a, b), PackS2(a, b): both saturated to unsigned or
//                        signed 16 bits, four lanes of a, then four of b, and so
//                        on (the pack instructions' order)
//   First(n) Any(M)      the first min(n, N) lanes; whether a mask has any
//   Load(p, active, n, whole), Store(p, pass, v, old, n, whole)
//                        the step's pixels at p, of which n are in the span;
//                        `whole`: the row has room for all N; kStoreReadsOld:
//                        Store merges with `old`, which must then be loaded
//   Thresholds(ps, y, x0) the dither thresholds of a step, from x0 on
// The steps are RowStepper's and WriteColor's (pixel_shade.h), so that the
// pixels are the scalar reference's: fixed-point colour, fog and alpha from
// saturating 16-bit steps clamped to the triangle's vertex values, depth as
// 16.12 integers in 32-bit lanes. A row whose depth values do not fit
// those lanes (only needle-thin triangles) is handed to the scalar routine.
// Constants are set up once per triangle, not per row.
#pragma once

#include "d3d/pixel_shade_lanes.h"

// The constant lanes of a step of N pixels: each float lane's distance in
// pixels (group g's lanes stand 16·g pixels further on), and the order of the
// pixels in two vectors of 32-bit lanes, which packing them puts back in
// sequence: the first holds the pixels `order`, the second those four further
// on, and `inGroup` is each one's place in its group of sixteen.
template <int N>
struct StepLanes {
    alignas(64) float groupAt[N / 2] = {};
    alignas(64) int32_t order[N / 2] = {};
    alignas(64) int32_t inGroup[N / 2] = {};

    constexpr StepLanes()
    {
        for (int j = 0; j < N / 2; ++j) {
            groupAt[j] = 16.0f * (float)(j / 8);
            order[j] = j / 4 * 8 + j % 4;
            inGroup[j] = order[j] & 15;
        }
    }
};

template <int N>
inline constexpr StepLanes<N> kStepLanes{};

template <class L, int Func, bool Blend, bool Fog, bool Probe>
void SpanKernel(const PixelState& ps, const SpanBatch& batch)
{
    using H = typename L::H;
    using M = typename L::M;
    using F = typename L::F;
    using I = typename L::I;
    constexpr int N = L::N, kGroups = N / 16, kFloats = 8 * kGroups;
    if (Func == D3DCMP_NEVER) return;
    const TrianglePlanes& p = *batch.planes;
    // Unfogged triangles (the near ground) skip the fog step: f = 1 leaves
    // the colour exactly as it is, so the pixels are the same.
    if (Fog && !Probe && p.minA[kFog] >= 1.0f) {
        SpanKernel<L, Func, Blend, false, false>(ps, batch);
        return;
    }
    const RenderTarget& t = batch.target;
    RowStepper st;
    st.Triangle(p);
    // The attributes as float lanes 0..4 of each group's eight: RowStepper's
    // arithmetic for all of them at once, group g 16·g pixels further on.
    const StepLanes<N>& lanes = kStepLanes<N>;
    alignas(64) float a0[kFloats] = {}, ax[kFloats] = {}, ay[kFloats] = {}, scale[kFloats] = {};
    for (int g = 0; g < kGroups; ++g)
        for (int k = 0; k < kAttributeCount; ++k) {
            a0[8 * g + k] = p.a0[k];
            ax[8 * g + k] = p.ax[k];
            ay[8 * g + k] = p.ay[k];
            scale[8 * g + k] = AttributeScale(k);
        }
    const F a0v = L::LoadF(a0), axv = L::LoadF(ax), ayv = L::LoadF(ay), scalev = L::LoadF(scale);
    const F slopev = L::MulF(axv, scalev), groupV = L::LoadF(lanes.groupAt);
    // What the first step of every row adds to the row's start: the same
    // product the loop would form for i = 0.
    const F firstStep = L::MulF(slopev, L::AddF(L::SetF(0.0f), groupV));

    // Per attribute, each lane's offset from its group's base (step times
    // place, formed in 32 bits and saturated, as RowStepper::Offset), and the
    // triangle's range.
    H offset[kAttributeCount], lo[kAttributeCount], hi[kAttributeCount];
    for (int k = 0; k < kAttributeCount; ++k) {
        const I first = L::MulI(L::SetI(st.step[k]), L::LoadI(lanes.inGroup));
        offset[k] = L::PackS2(first, L::AddI(first, L::SetI(4 * st.step[k])));
        lo[k] = L::HSet(st.lo[k]);
        hi[k] = L::HSet(st.hi[k]);
    }
    const ShadeConstants<L> sc(ps);
    const int src = ps.srcBlend, dst = ps.dstBlend;

    // Depth: two vectors of 32-bit lanes, the first holding pixels
    // lanes.order, the second those four further on.
    const int32_t zx = (int32_t)p.zx; // only used for rows that pass the range check below
    const I zStepA = L::MulI(L::SetI(zx), L::LoadI(lanes.order));
    const I zStepB = L::AddI(zStepA, L::SetI((int32_t)((uint32_t)zx * 4u)));
    const I zStride = L::SetI((int32_t)((uint32_t)zx * (uint32_t)N));
    const I zRound = L::SetI(1 << (kDepthFractionBits - 1));
    const bool write = ps.depthWrite;
    const int64_t limit = int64_t(1) << 30;
    const int64_t zxAbs = p.zx < 0 ? -p.zx : p.zx;

    // Rows of needle-thin triangles with steeper depth go to the scalar
    // routine, after the loop: a call inside it would make the compiler give
    // up the constants' registers on every row.
    auto tooSteep = [&](const RowSpan& row, int64_t z0) {
        return z0 >= limit || z0 <= -limit || zxAbs * (row.x1 - row.x0 + N) >= limit;
    };
    bool deferred = false;
    for (int r = 0; r < batch.count; ++r) {
        const RowSpan& row = batch.rows[r];
        const int count = row.x1 - row.x0;
        I zA = L::SetI(0), zB = L::SetI(0);
        if (Func != 0) {
            const int64_t z0 = p.DepthAt(row.x0, row.y);
            if (tooSteep(row, z0)) {
                deferred = true;
                continue;
            }
            const I zb = L::AddI(L::SetI((int32_t)z0), zRound);
            zA = L::AddI(zb, zStepA);
            zB = L::AddI(zb, zStepB);
        }
        const F startv = L::MulF(L::AddF(L::AddF(a0v, L::MulF(axv, L::SetF((float)row.x0 - p.ox))),
                                         L::MulF(ayv, L::SetF((float)row.y - p.oy))),
                                 scalev);
        const H thr = L::Thresholds(ps, row.y, row.x0);
        uint16_t* color = t.color + (ptrdiff_t)row.y * t.pitch + row.x0;
        uint16_t* depth = Func != 0 ? t.depth + (ptrdiff_t)row.y * t.depthPitch + row.x0 : nullptr;

        for (int i = 0; i < count; i += N) {
            const int n = count - i;
            M pass = L::First(n);
            if (Func != 0) {
                const bool whole = row.x0 + i + N <= t.depthPitch;
                const H zi = L::PackU2(L::SraiI(zA, kDepthFractionBits), L::SraiI(zB, kDepthFractionBits));
                zA = L::AddI(zA, zStride);
                zB = L::AddI(zB, zStride);
                const H stored = L::Load(depth + i, pass, n, whole);
                pass = L::MAnd(pass, DepthPass<L, Func>(zi, stored));
                if (!L::Any(pass)) continue;
                if (write) L::Store(depth + i, pass, zi, stored, n, whole);
            }
            // Base values of this step's groups, saturated to 16 bits.
            const auto base =
                L::Bases(L::AddF(startv, i == 0 ? firstStep : L::MulF(slopev, L::AddF(L::SetF((float)i), groupV))));
            auto attribute = [&](int k) {
                return L::HMin(L::HMax(L::HAddS(L::Spread(base, k), offset[k]), lo[k]), hi[k]);
            };
            const H cr = attribute(kRed), cg = attribute(kGreen), cb = attribute(kBlue);
            const H f = Fog ? attribute(kFog) : L::HSet(0);
            const H as = Blend ? attribute(kAlpha) : L::HSet(0);
            const bool whole = row.x0 + i + N <= t.pitch;
            const H old = Blend || L::kStoreReadsOld ? L::Load(color + i, pass, n, whole) : L::HSet(0);
            if constexpr (Probe) {
                const H probed[kAttributeCount] = {cr, cg, cb, as, f};
                L::Store(color + i, pass, probed[ps.probe], old, n, whole);
            } else {
                L::Store(color + i, pass, Shade<L, Blend, Fog>(sc, src, dst, cr, cg, cb, f, as, old, thr), old, n,
                         whole);
            }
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

// The routine for the pixel state's depth function, blending and fog.
template <class L>
SpanFn SelectSpanKernel(const PixelState& ps)
{
    return ForPixelRoutine(ps, []<int Func, bool Blend, bool Fog, bool Probe>() -> SpanFn {
        return SpanKernel<L, Func, Blend, Fog, Probe>;
    });
}
