// screen_vertex.h -- vertices after the viewport mapping, and the planes of a triangle
//
// Pixel centres lie at integer coordinates. Positions are snapped to 1/16
// pixel (28.4 fixed point) so that coverage decisions are exact integer
// arithmetic and two triangles that share vertices share edges exactly.
#pragma once

#include <stdint.h>

#include "d3d/resolved_state.h"
#include "d3d/vertex_stage.h"

namespace w32::d3d {

constexpr int kSubPixelBits = 4;
constexpr int kSubPixels = 1 << kSubPixelBits;
constexpr int kDepthFractionBits = 12; // depth planes are 16.12 fixed point

struct ScreenVertex {
    int32_t x, y;                // 1/16 pixels
    float z;                     // depth 0..65535
    float attr[kAttributeCount]; // as in ClipVertex
};

//   Xs = X + (1 + x/w)·W/2,  Ys = Y + (1 − y/w)·H/2,  Zs = MinZ + (z/w)·(MaxZ − MinZ).
ScreenVertex ToScreen(const ClipVertex& v, const ViewportState& viewport);

// Every attribute of a triangle as a plane over the screen,
//   A(x, y) = a0 + ax·(x − ox) + ay·(y − oy),
// and depth as an exact integer plane (16.12) around an integer pixel, so that
// the solid fill and the wireframe edges of the same triangle compute the very
// same depth at a pixel. min/max bound each attribute to its vertex values.
struct TrianglePlanes {
    float ox, oy;
    float a0[kAttributeCount], ax[kAttributeCount], ay[kAttributeCount];
    float minA[kAttributeCount], maxA[kAttributeCount];
    int32_t refX, refY;
    int64_t z0, zx, zy;
    int64_t minZ, maxZ;

    int64_t DepthAt(int x, int y) const { return z0 + zx * (x - refX) + zy * (y - refY); }
};

// False when the triangle has no area. SetupPlanesScalar is the reference,
// one attribute at a time; SetupPlanes computes colour and alpha in vector
// lanes with the same operations, and must give the same planes bit for bit.
bool SetupPlanesScalar(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, TrianglePlanes* planes);
bool SetupPlanes(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, TrianglePlanes* planes);

// Twice the signed area in 1/256 pixel²; positive when the vertices run
// clockwise on the screen (y down).
inline int64_t SignedArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
{
    return (int64_t)(b.x - a.x) * (c.y - a.y) - (int64_t)(c.x - a.x) * (b.y - a.y);
}

} // namespace w32::d3d
