// span_scalar.cpp -- the reference span routines, one per depth function, blend and fog
#include "d3d/span.h"
#include "d3d/depth_func.h"

namespace w32::d3d {
namespace {

// One instantiation per depth function, blend, fog and Probe setting. With Func 0 the depth buffer
// is neither read nor written. Probe writes the raw value of attribute ps.probe instead of a
// colour.
template <int Func, bool Blend, bool Fog, bool Probe>
void ScalarSpan(const PixelState& ps, const SpanBatch& batch)
{
    // Alpha matters only to blending, the fog factor only to fog.
    constexpr auto Uses = [](int k) { return (k != kAlpha || Blend) && (k != kFog || Fog); };
    const TrianglePlanes& p = *batch.planes;
    const RenderTarget& t = batch.target;
    RowStepper st;
    st.Triangle(p);
    for (int r = 0; r < batch.count; ++r) {
        const RowSpan& row = batch.rows[r];
        uint16_t* color = t.color + (ptrdiff_t)row.y * t.pitch;
        uint16_t* depth = Func != 0 ? t.depth + (ptrdiff_t)row.y * t.depthPitch : nullptr;
        // Dither thresholds form a 4×4 pattern: the row is picked here by y & 3, the column below
        // by x & 3.
        const int* thresholds = ps.threshold[row.y & 3];
        st.Row(p, row.x0, row.y);
        int64_t z0 = p.DepthAt(row.x0, row.y);
        int base[kAttributeCount] = {};
        for (int x = row.x0; x < row.x1; ++x) {
            int i = x - row.x0;
            // Bases are re-anchored every 16 pixels from the span start (i = 0, 16, 32…); Value
            // then steps from the base by i & 15.
            if ((i & 15) == 0)
                for (int k = 0; k < kAttributeCount; ++k)
                    if (Uses(k)) base[k] = st.Base(k, i);
            if (Func != 0) {
                int z = QuantizeDepth(z0 + p.zx * i);
                // A failed depth test skips the pixel's colour entirely, and depth is written only
                // after the test passes.
                if (!DepthPasses<Func>(z, depth[x])) continue;
                if (ps.depthWrite) depth[x] = (uint16_t)z;
            }
            int c[kAttributeCount] = {};
            for (int k = 0; k < kAttributeCount; ++k)
                if (Uses(k)) c[k] = st.Value(k, base[k], i & 15);
            if (Probe)
                color[x] = (uint16_t)c[ps.probe];
            else
                WriteColor<Blend, Fog>(ps, color + x, c, thresholds[x & 3]);
        }
    }
}

} // namespace

SpanFn SelectScalarSpan(const PixelState& ps)
{
    return ForPixelRoutine(
        ps, []<int Func, bool Blend, bool Fog, bool Probe>() -> SpanFn { return ScalarSpan<Func, Blend, Fog, Probe>; });
}

} // namespace w32::d3d
