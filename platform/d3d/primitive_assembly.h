// primitive_assembly.h -- primitives from processed vertices to the rasterisers
#pragma once

#include <vector>

#include "d3d/raster_context.h"

namespace w32::d3d {

// Scratch memory of one device, reused by every draw so that a frame allocates nothing.
struct DrawScratch {
    std::vector<ClipVertex> clip;
    std::vector<ScreenVertex> screen; // valid for vertices with clip == 0
};

// Draws `primitiveCount` primitives of `type` over vertices already processed
// into scratch.clip / scratch.screen. `indices` may be null for sequential
// vertices. Culling, clipping and the fill mode come from `state`.
void AssemblePrimitives(const RasterContext& context, const ResolvedState& state, D3DPRIMITIVETYPE type,
                        const DrawScratch& scratch, const WORD* indices, int primitiveCount);

// Number of primitives `count` indices (or vertices) make, or -1 when the count
// does not form whole primitives of the type (or the type is unknown).
int PrimitiveCount(D3DPRIMITIVETYPE type, DWORD count);

} // namespace w32::d3d
