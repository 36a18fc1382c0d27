// raster_family.h -- the families of raster routines, one row each: the one place that names them
//
// A family is a set of routines that fill triangles and draw wireframe edges
// for a processor's instructions. Every family draws exactly the pixels of
// the first row, the scalar reference; the device takes the fastest the
// processor has unless W32_RASTER or w32::UseRasterFamily pins one.
#pragma once

#include <span>

#include "d3d/raster_context.h"

namespace w32::d3d {

struct RasterFamily {
    const char* name;                         // as W32_RASTER and w32::UseRasterFamily take it
    const char* label;                        // as tests, benchmarks and messages show it
    bool (*supported)();                      // whether this processor runs it
    SpanFn (*span)(const PixelState&);        // its span routine for a pixel state
    WireEdgeFn (*edge)(const PixelState&);    // its wireframe edges; null: the reference line draws them
    bool vectorWalk;                          // set-up and row walk in vector lanes, else their scalar forms
};

// Every family, the scalar reference first, then from the slowest to the fastest.
std::span<const RasterFamily> FamilyTable();
const RasterFamily& ReferenceFamily();
// The last row this processor runs: what "best" (a null SpanPath) draws with.
const RasterFamily& FastestFamily();
// "best" (null) or the row of that name; false for a name no row has.
bool FamilyNamed(const char* name, SpanPath* family);

// The routines of `family` for `state`, chosen when the state changes: null
// is the fastest the processor has, a family it lacks the reference.
RasterRoutines SelectRoutines(const PixelState& state, SpanPath family);

} // namespace w32::d3d
