// raster_context.h -- what the triangle and line rasterisers draw with
#pragma once

#include "d3d/render_target.h"
#include "d3d/resolved_state.h"
#include "d3d/screen_vertex.h"
#include "d3d/span.h"
#include "d3d/span_path.h"

namespace w32::d3d {

struct RasterContext;

// Draws the segment a-b, both end points included. With `planes` the pixels
// take depth and attributes from that triangle's planes (wireframe edges, so
// that they meet the solid fill's depth exactly); without, they interpolate
// between the end points.
using LineFn = void (*)(const RasterContext& context, const ScreenVertex& a, const ScreenVertex& b,
                        const TrianglePlanes* planes);

// Draws the edge a-b of the triangle with `planes` exactly as the reference
// line routine does, or returns false without drawing anything when the edge
// is outside what the routine's 32-bit lanes hold (a single point, needle-thin
// planes, far guard-band coordinates); DrawEdge then draws it the reference way.
using WireEdgeFn = bool (*)(const RasterContext& context, const ScreenVertex& a, const ScreenVertex& b,
                            const TrianglePlanes& planes);

using SetupFn = bool (*)(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                         TrianglePlanes* planes);
using TriangleFn = void (*)(const RasterContext& context, const ScreenVertex& v0, const ScreenVertex& v1,
                            const ScreenVertex& v2, const TrianglePlanes& planes);

// One family's routines for the current pixel state, chosen when the state
// changes. The scalar reference has every stage in plain scalar form; the
// vector families share the vector forms of set-up and the row walk.
struct RasterRoutines {
    SetupFn setup;
    TriangleFn triangle;
    SpanFn span;
    LineFn line;     // the reference line routine
    WireEdgeFn edge; // null: every wireframe edge goes through `line`
};

struct RasterContext {
    RenderTarget target;
    const ViewportState* viewport;
    const PixelState* pixel;
    RasterRoutines routines;
};

// Fills the triangle by the top-left rule: a pixel whose centre lies exactly on
// an edge belongs to the triangle only if that edge is a left edge or a
// horizontal top edge. RasterizeTriangle walks the rows in vector lanes where
// they fit, RasterizeTriangleScalar (the reference) in plain integers; both
// give the same rows.
void RasterizeTriangle(const RasterContext& context, const ScreenVertex& v0, const ScreenVertex& v1,
                       const ScreenVertex& v2, const TrianglePlanes& planes);
void RasterizeTriangleScalar(const RasterContext& context, const ScreenVertex& v0, const ScreenVertex& v1,
                             const ScreenVertex& v2, const TrianglePlanes& planes);

// The reference line routine for the pixel state.
LineFn SelectLine(const PixelState& state);

// A wireframe edge: through the family's vector routine where it takes the
// edge, else through the reference line, with the same pixels either way.
inline void DrawEdge(const RasterContext& ctx, const ScreenVertex& a, const ScreenVertex& b, const TrianglePlanes& p)
{
    if (ctx.routines.edge && ctx.routines.edge(ctx, a, b, p)) return;
    ctx.routines.line(ctx, a, b, &p);
}

// Integer division rounding toward −infinity / +infinity; d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d)
{
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline int64_t CeilDiv(int64_t n, int64_t d)
{
    return FloorDiv(n + d - 1, d);
}

} // namespace w32::d3d
