// clipper.h -- homogeneous clipping of triangles and lines
#pragma once

#include "d3d/vertex_stage.h"

namespace w32::d3d {

constexpr int kMaxPolygonVertices = 16;

// A convex polygon in clip space. original[i] tells whether the edge from
// vertex i to vertex i + 1 (the last one to vertex 0) lies on an edge of the
// primitive the application drew, as opposed to an edge the clipper made;
// wireframe draws only original edges.
struct ClipPolygon {
    int count;
    ClipVertex v[kMaxPolygonVertices];
    bool original[kMaxPolygonVertices];
};

// Clips against every plane in `planes` (ClipPlane bits); the polygon may end up
// with fewer than 3 vertices (nothing left).
void ClipPolygonToPlanes(ClipPolygon* polygon, uint8_t planes);

// Clips the segment a-b; false when nothing is left.
bool ClipLineToPlanes(ClipVertex* a, ClipVertex* b, uint8_t planes);

} // namespace w32::d3d
