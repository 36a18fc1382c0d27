// raster_context.h -- what the triangle and line rasterisers draw with
#pragma once

#include "d3d/render_target.h"
#include "d3d/resolved_state.h"
#include "d3d/screen_vertex.h"
#include "d3d/span.h"

namespace w32::d3d {

struct RasterContext;

// Draws the segment a-b, both end points included. With `planes` the pixels
// take depth and attributes from that triangle's planes (wireframe edges, so
// that they meet the solid fill's depth exactly); without, they interpolate
// between the end points.
using LineFn = void (*)(const RasterContext& context, const ScreenVertex& a, const ScreenVertex& b,
                        const TrianglePlanes* planes);

struct RasterContext {
    RenderTarget target;
    const ViewportState* viewport;
    const PixelState* pixel;
    SpanFn span;
    LineFn line;
};

// Fills the triangle by the top-left rule: a pixel whose centre lies exactly on
// an edge belongs to the triangle only if that edge is a left edge or a
// horizontal top edge.
void RasterizeTriangle(const RasterContext& context, const ScreenVertex& v0, const ScreenVertex& v1,
                       const ScreenVertex& v2, const TrianglePlanes& planes);

// The reference routine for kScalar, else the one whose wireframe edges go
// through that vector family (kBest: the fastest the processor has), with
// the same pixels.
LineFn SelectLine(const PixelState& state, SpanPath path);

// Integer division rounding toward −infinity / +infinity; d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
inline int64_t CeilDiv(int64_t n, int64_t d) { return FloorDiv(n + d - 1, d); }

} // namespace w32::d3d
