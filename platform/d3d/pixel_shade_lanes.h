// pixel_shade_lanes.h -- the per-pixel steps of pixel_shade.h on vector lanes, written once for every family
//
// Included by the vector kernels (span_kernel.h, wire_edge_kernel.h) inside a
// family's own target region and anonymous namespace, after it defines its
// lanes `L`:
//   L::H  16-bit lanes; L::M  a mask with one bit or lane per 16-bit lane
//   HSet HAdd HSub HAddS HMin HMax HMulHrs HMulHiU HSrli HSlli HOr HAnd
//   GeU (unsigned a >= b) Eq MNot MAnd MAll MNone
// The integer steps are the scalar reference's (pixel_shade.h) one for one:
// _mulhrs is MulQ15, _mulhi_epu16 with kLevel5/kLevel6 the level scaling.
#pragma once

// The lanes of the constants every shaded pixel uses.
template <class L>
struct ShadeConstants {
    typename L::H colorOne, q15One, level5, level6, fogR, fogG, fogB;

    explicit ShadeConstants(const PixelState& ps)
        : colorOne(L::HSet(kColorOne)), q15One(L::HSet(kQ15One)), level5(L::HSet(kLevel5)), level6(L::HSet(kLevel6)),
          fogR(L::HSet((short)ps.fogFixed[0])), fogG(L::HSet((short)ps.fogFixed[1])),
          fogB(L::HSet((short)ps.fogFixed[2]))
    {
    }
};

// x · factor, the integer steps of BlendTerm.
template <class L>
inline typename L::H Term(int factor, typename L::H x, typename L::H s, typename L::H d, typename L::H as)
{
    const typename L::H one = L::HSet(kQ15One);
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return x;
    case D3DBLEND_SRCCOLOR: return L::HMulHrs(x, L::HAdd(s, L::HSrli(s, 8)));
    case D3DBLEND_INVSRCCOLOR: return L::HMulHrs(x, L::HSub(one, L::HAdd(s, L::HSrli(s, 8))));
    case D3DBLEND_SRCALPHA: return L::HMulHrs(x, as);
    case D3DBLEND_INVSRCALPHA: return L::HMulHrs(x, L::HSub(one, as));
    case D3DBLEND_DESTCOLOR: return L::HMulHrs(x, L::HAdd(d, L::HSrli(d, 8)));
    case D3DBLEND_INVDESTCOLOR: return L::HMulHrs(x, L::HSub(one, L::HAdd(d, L::HSrli(d, 8))));
    default: return L::HSet(0);
    }
}

// The lanes where incoming <func> stored holds, on unsigned 16-bit depths.
template <class L, int Func>
inline typename L::M DepthPass(typename L::H in, typename L::H stored)
{
    switch (Func) {
    case D3DCMP_NEVER: return L::MNone();
    case D3DCMP_LESS: return L::MNot(L::GeU(in, stored));
    case D3DCMP_EQUAL: return L::Eq(in, stored);
    case D3DCMP_LESSEQUAL: return L::GeU(stored, in);
    case D3DCMP_GREATER: return L::MNot(L::GeU(stored, in));
    case D3DCMP_NOTEQUAL: return L::MNot(L::Eq(in, stored));
    case D3DCMP_GREATEREQUAL: return L::GeU(in, stored);
    default: return L::MAll();
    }
}

// WriteColor's colour steps: fog, blend against `old` (RGB565), dither and
// pack. r, g, b are colour 8.7 and f, as fog factor and alpha Q15, all
// already clamped to [0, one]; `threshold` is t·256 per lane. Returns RGB565.
template <class L, bool Blend, bool Fog>
inline typename L::H Shade(const ShadeConstants<L>& k, int src, int dst, typename L::H r, typename L::H g,
                           typename L::H b, typename L::H f, typename L::H as, typename L::H old,
                           typename L::H threshold)
{
    using H = typename L::H;
    if (Fog) { // C −= (C − Cfog)·(1 − f)
        const H amount = L::HSub(k.q15One, f);
        r = L::HSub(r, L::HMulHrs(L::HSub(r, k.fogR), amount));
        g = L::HSub(g, L::HMulHrs(L::HSub(g, k.fogG), amount));
        b = L::HSub(b, L::HMulHrs(L::HSub(b, k.fogB), amount));
    }
    if (Blend) { // against the target's RGB565 expanded by bit replication
        const H r5 = L::HSrli(old, 11), b5 = L::HAnd(old, L::HSet(31));
        const H g6 = L::HAnd(L::HSrli(old, 5), L::HSet(63));
        const H dr = L::HSlli(L::HOr(L::HSlli(r5, 3), L::HSrli(r5, 2)), 7);
        const H dg = L::HSlli(L::HOr(L::HSlli(g6, 2), L::HSrli(g6, 4)), 7);
        const H db = L::HSlli(L::HOr(L::HSlli(b5, 3), L::HSrli(b5, 2)), 7);
        // Both terms are non-negative; a sum past 16 bits saturates above one.
        r = L::HMin(L::HAddS(Term<L>(src, r, r, dr, as), Term<L>(dst, dr, r, dr, as)), k.colorOne);
        g = L::HMin(L::HAddS(Term<L>(src, g, g, dg, as), Term<L>(dst, dg, g, dg, as)), k.colorOne);
        b = L::HMin(L::HAddS(Term<L>(src, b, b, db, as), Term<L>(dst, db, b, db, as)), k.colorOne);
    }
    const H R = L::HSrli(L::HAdd(L::HMulHiU(r, k.level5), threshold), 8);
    const H G = L::HSrli(L::HAdd(L::HMulHiU(g, k.level6), threshold), 8);
    const H B = L::HSrli(L::HAdd(L::HMulHiU(b, k.level5), threshold), 8);
    return L::HOr(L::HOr(L::HSlli(R, 11), L::HSlli(G, 5)), B);
}
