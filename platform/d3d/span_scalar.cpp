// span_scalar.cpp -- the reference span routines, one per depth function, blend and fog
#include "span.h"

namespace w32::d3d {
namespace {

template <int Func, bool Blend, bool Fog>
void ScalarSpan(const PixelState& ps, const Span& s)
{
    const float* thresholds = ps.threshold[s.y & 3];
    for (int i = 0; i < s.count; ++i) {
        if (Func != 0) {
            int z = QuantizeDepth(s.z + s.zx * i);
            if (!DepthPasses<Func>(z, s.depth[i])) continue;
            if (ps.depthWrite) s.depth[i] = (uint16_t)z;
        }
        float fi = (float)i;
        float c[kAttributeCount];
        for (int k = 0; k < kAttributeCount; ++k) c[k] = s.a[k] + s.ax[k] * fi;
        WriteColor<Blend, Fog>(ps, s.color + i, c, thresholds[(s.x + i) & 3]);
    }
}

template <int Func>
SpanFn ForFunc(const PixelState& ps)
{
    if (ps.blend) return ps.fog ? ScalarSpan<Func, true, true> : ScalarSpan<Func, true, false>;
    return ps.fog ? ScalarSpan<Func, false, true> : ScalarSpan<Func, false, false>;
}

} // namespace

SpanFn SelectScalarSpan(const PixelState& ps)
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

SpanFn SelectSpan(const PixelState& ps, bool scalar)
{
    if (!scalar) {
        if (SpanFn f = SelectVectorSpan(ps)) return f;
    }
    return SelectScalarSpan(ps);
}

} // namespace w32::d3d
