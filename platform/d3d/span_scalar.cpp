// span_scalar.cpp -- the reference span routines, one per depth function, blend and fog
#include "d3d/span.h"
#include "d3d/depth_func.h"

namespace w32::d3d {
namespace {

template <int Func, bool Blend, bool Fog>
void ScalarSpan(const PixelState& ps, const SpanBatch& batch)
{
    const TrianglePlanes& p = *batch.planes;
    const RenderTarget& t = batch.target;
    RowStepper st;
    st.Triangle(p);
    for (int r = 0; r < batch.count; ++r) {
        const RowSpan& row = batch.rows[r];
        uint16_t* color = t.color + (ptrdiff_t)row.y * t.pitch;
        uint16_t* depth = Func != 0 ? t.depth + (ptrdiff_t)row.y * t.depthPitch : nullptr;
        const int* thresholds = ps.threshold[row.y & 3];
        st.Row(p, row.x0, row.y);
        int64_t z0 = p.DepthAt(row.x0, row.y);
        for (int x = row.x0; x < row.x1; ++x) {
            int i = x - row.x0;
            if (Func != 0) {
                int z = QuantizeDepth(z0 + p.zx * i);
                if (!DepthPasses<Func>(z, depth[x])) continue;
                if (ps.depthWrite) depth[x] = (uint16_t)z;
            }
            int c[kAttributeCount];
            for (int k = 0; k < kAttributeCount; ++k) c[k] = st.At(k, i);
            WriteColor<Blend, Fog>(ps, color + x, c, thresholds[x & 3]);
        }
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
    return ForDepthFunc(DepthFuncOf(ps), [&]<int Func>() { return ForFunc<Func>(ps); });
}

bool SpanPathSupported(SpanPath path)
{
    switch (path) {
    case SpanPath::kAvx2: return Avx2SpanSupported();
    case SpanPath::kAvx512: return Avx512SpanSupported();
    default: return true;
    }
}

SpanFn SelectSpan(const PixelState& ps, SpanPath path)
{
    SpanFn f = nullptr;
    switch (path) {
    case SpanPath::kBest:
        f = SelectAvx512Span(ps);
        if (!f) f = SelectAvx2Span(ps);
        break;
    case SpanPath::kAvx2: f = SelectAvx2Span(ps); break;
    case SpanPath::kAvx512: f = SelectAvx512Span(ps); break;
    case SpanPath::kScalar: break;
    }
    return f ? f : SelectScalarSpan(ps);
}

} // namespace w32::d3d
