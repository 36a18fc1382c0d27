// depth_func.h -- routines chosen by the depth test (and blend and fog), which they take as compile-time constants
#pragma once

#include <d3d.h>

#include "d3d/resolved_state.h"

namespace w32::d3d {

// The depth function a routine is specialised for: 0 when there is no depth test.
inline int DepthFuncOf(const PixelState& ps)
{
    return ps.depthTest ? ps.depthFunc : 0;
}

// pick.template operator()<Func>() for depth function `func` (0: none;
// anything unknown tests like ALWAYS), so that each routine family picks its
// instantiation through one switch.
template <class Pick>
auto ForDepthFunc(int func, Pick pick)
{
    switch (func) {
    case 0: return pick.template operator()<0>();
    case D3DCMP_NEVER: return pick.template operator()<D3DCMP_NEVER>();
    case D3DCMP_LESS: return pick.template operator()<D3DCMP_LESS>();
    case D3DCMP_EQUAL: return pick.template operator()<D3DCMP_EQUAL>();
    case D3DCMP_LESSEQUAL: return pick.template operator()<D3DCMP_LESSEQUAL>();
    case D3DCMP_GREATER: return pick.template operator()<D3DCMP_GREATER>();
    case D3DCMP_NOTEQUAL: return pick.template operator()<D3DCMP_NOTEQUAL>();
    case D3DCMP_GREATEREQUAL: return pick.template operator()<D3DCMP_GREATEREQUAL>();
    default: return pick.template operator()<D3DCMP_ALWAYS>();
    }
}

// pick.template operator()<Func, Blend, Fog, Probe>(): the instantiation of
// a pixel routine for the pixel state's depth function, blending and fog.
// Under a probe (PixelState::probe, a test hook) the routine computes every
// attribute and writes the probed one instead of a colour, its depth test
// always passing: one routine with or without depth, whatever the state.
template <class Pick>
auto ForPixelRoutine(const PixelState& ps, Pick pick)
{
    if (ps.probe >= 0)
        return ps.depthTest ? pick.template operator()<D3DCMP_ALWAYS, true, true, true>()
                            : pick.template operator()<0, true, true, true>();
    return ForDepthFunc(DepthFuncOf(ps), [&]<int Func>() {
        if (ps.blend)
            return ps.fog ? pick.template operator()<Func, true, true, false>()
                          : pick.template operator()<Func, true, false, false>();
        return ps.fog ? pick.template operator()<Func, false, true, false>()
                      : pick.template operator()<Func, false, false, false>();
    });
}

} // namespace w32::d3d
