// wire_edge.h -- the vector routines for wireframe edges (lines on a triangle's planes)
#pragma once

#include "d3d/raster_context.h"

namespace w32::d3d {

// The routine of one vector family for the pixel state as the device resolved
// it (depth function, blend factors, fog); null when the processor lacks the
// family (the same test as for the span routines, SpanPathSupported).
WireEdgeFn SelectAvx2WireEdge(const PixelState& state);
WireEdgeFn SelectAvx512WireEdge(const PixelState& state);

} // namespace w32::d3d
