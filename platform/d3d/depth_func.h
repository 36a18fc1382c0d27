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

// pick.template operator()<Func, Blend, Fog>(): the instantiation of a pixel
// routine for a depth function, blending and fog.
template <class Pick>
auto ForPixelRoutine(int func, bool blend, bool fog, Pick pick)
{
    return ForDepthFunc(func, [&]<int Func>() {
        if (blend)
            return fog ? pick.template operator()<Func, true, true>() : pick.template operator()<Func, true, false>();
        return fog ? pick.template operator()<Func, false, true>() : pick.template operator()<Func, false, false>();
    });
}

} // namespace w32::d3d
