// span_path.h -- which family of raster routines draws
#pragma once

namespace w32::d3d {

struct RasterFamily; // a row of the table of families (raster_family.h)

// Null is the fastest the processor has; a row pins that family, so that
// tests can hold every family this processor runs against the reference,
// not only the one it would pick.
using SpanPath = const RasterFamily*;

} // namespace w32::d3d
