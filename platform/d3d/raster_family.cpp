// raster_family.cpp -- which family of routines draws: the one place that picks the fastest
#include "d3d/raster_context.h"
#include "d3d/wire_edge.h"

namespace w32::d3d {

bool SpanPathSupported(SpanPath path)
{
    switch (path) {
    case SpanPath::kAvx2: return Avx2SpanSupported();
    case SpanPath::kAvx512: return Avx512SpanSupported();
    default: return true;
    }
}

RasterRoutines SelectRoutines(const PixelState& ps, SpanPath path)
{
    if (path == SpanPath::kBest)
        path = Avx512SpanSupported() ? SpanPath::kAvx512 : (Avx2SpanSupported() ? SpanPath::kAvx2 : SpanPath::kScalar);
    if (!SpanPathSupported(path)) path = SpanPath::kScalar;
    switch (path) {
    case SpanPath::kAvx512:
        return {SetupPlanes, RasterizeTriangle, SelectAvx512Span(ps), SelectLine(ps), SelectAvx512WireEdge(ps)};
    case SpanPath::kAvx2:
        return {SetupPlanes, RasterizeTriangle, SelectAvx2Span(ps), SelectLine(ps), SelectAvx2WireEdge(ps)};
    default: return {SetupPlanesScalar, RasterizeTriangleScalar, SelectScalarSpan(ps), SelectLine(ps), nullptr};
    }
}

} // namespace w32::d3d
