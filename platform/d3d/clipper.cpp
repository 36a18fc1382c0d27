// clipper.cpp -- Sutherland-Hodgman clipping in homogeneous clip space
//
// Each plane is a signed distance that is >= 0 inside:
//   near z,  far w − z,  left x + G·w,  right G·w − x,  bottom y + G·w,  top G·w − y.
// An edge that crosses a plane is cut at t = d_in / (d_in − d_out), always
// measured from its inside end, so that two triangles sharing an edge cut it
// at bit-identical points and their pixels still meet without gaps. All
// attributes are interpolated with the same t (linear in clip space).
#include "d3d/clipper.h"

namespace w32::d3d {
namespace {

const uint8_t kPlanes[] = {kClipW,     kClipNear,   kClipFar, kClipLeft,
                           kClipRight, kClipBottom, kClipTop}; // not kClipInvalid

inline float Distance(const ClipVertex& v, uint8_t plane)
{
    float gw = kGuardBand * v.w;
    switch (plane) {
    case kClipNear: return v.z;
    case kClipFar: return v.w - v.z;
    case kClipLeft: return v.x + gw;
    case kClipRight: return gw - v.x;
    case kClipBottom: return v.y + gw;
    case kClipTop: return gw - v.y;
    default: return v.w - 1e-6f;
    }
}

ClipVertex Cut(const ClipVertex& in, const ClipVertex& out, float dIn, float dOut)
{
    float t = dIn / (dIn - dOut);
    ClipVertex r;
    r.x = in.x + t * (out.x - in.x);
    r.y = in.y + t * (out.y - in.y);
    r.z = in.z + t * (out.z - in.z);
    r.w = in.w + t * (out.w - in.w);
    for (int i = 0; i < kAttributeCount; ++i) r.attr[i] = in.attr[i] + t * (out.attr[i] - in.attr[i]);
    ComputeClipCodes(&r);
    return r;
}

} // namespace

void ClipPolygonToPlanes(ClipPolygon* p, uint8_t planes)
{
    for (uint8_t plane : kPlanes) {
        if (!(planes & plane)) continue;
        if (p->count < 3) return;
        ClipPolygon out;
        out.count = 0;
        for (int i = 0; i < p->count; ++i) {
            const ClipVertex& a = p->v[i];
            const ClipVertex& b = p->v[(i + 1) % p->count];
            float da = Distance(a, plane), db = Distance(b, plane);
            bool aIn = da >= 0, bIn = db >= 0;
            if (out.count + 2 > kMaxPolygonVertices) break; // cannot happen for convex input
            if (aIn) {
                out.v[out.count] = a;
                out.original[out.count++] = p->original[i];
                if (!bIn) {
                    out.v[out.count] = Cut(a, b, da, db);
                    out.original[out.count++] = false; // runs along the plane
                }
            } else if (bIn) {
                out.v[out.count] = Cut(b, a, db, da);
                out.original[out.count++] = p->original[i];
            }
        }
        *p = out;
    }
}

bool ClipLineToPlanes(ClipVertex* a, ClipVertex* b, uint8_t planes)
{
    for (uint8_t plane : kPlanes) {
        if (!(planes & plane)) continue;
        float da = Distance(*a, plane), db = Distance(*b, plane);
        bool aIn = da >= 0, bIn = db >= 0;
        if (!aIn && !bIn) return false;
        if (!aIn)
            *a = Cut(*b, *a, db, da);
        else if (!bIn)
            *b = Cut(*a, *b, da, db);
    }
    return true;
}

} // namespace w32::d3d
