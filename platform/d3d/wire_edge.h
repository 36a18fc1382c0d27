// wire_edge.h -- the vector routines for wireframe edges (lines on a triangle's planes)
#pragma once

#include "d3d/raster_context.h"

namespace w32::d3d {

// Draws the edge a-b of the triangle with `planes` exactly as the reference
// line routine does, or returns false without drawing anything when the edge
// is outside what the routine's 32-bit lanes hold (a single point, needle-thin
// planes, far guard-band coordinates); the caller then draws it the reference way.
using WireEdgeFn = bool (*)(const RasterContext& context, const ScreenVertex& a, const ScreenVertex& b,
                            const TrianglePlanes& planes);

// The routine of one vector family for depth function `func` (0: no depth
// test), blending and fog; null when the processor lacks the family (the
// same test as for the span routines, SpanPathSupported).
WireEdgeFn SelectAvx2WireEdge(int func, bool blend, bool fog);
WireEdgeFn SelectAvx512WireEdge(int func, bool blend, bool fog);

} // namespace w32::d3d
