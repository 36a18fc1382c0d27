// wire_edge.h -- the vector routines for wireframe edges (lines on a triangle's planes)
#pragma once

#include "d3d/raster_context.h"

namespace w32::d3d {

// A vector family's wire edge file defines its selector, which returns the
// routine for the pixel state as the device resolved it (depth function,
// blend factors, fog); the table of families (raster_family.h) names it and
// calls it only where the processor runs the family.

} // namespace w32::d3d
