// line_order.h -- a line's end points in drawing order, shared by the line routines
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <utility>

#include "d3d/screen_vertex.h"

namespace w32::d3d {

// The end points in drawing order (increasing along the major axis, the longer
// of |dx| and |dy|, x on a tie) with their major/minor coordinates in 1/16
// pixel, so that a segment drawn in either direction gives the same pixels.
struct OrderedLine {
    const ScreenVertex* a;
    const ScreenVertex* b;
    bool xMajor;
    int64_t ma, mb; // major coordinates of a and b
    int64_t na, nb; // minor coordinates of a and b
    int64_t dm, dn; // mb - ma, nb - na
};

inline OrderedLine OrderLine(const ScreenVertex& a0, const ScreenVertex& b0)
{
    int64_t ddx = (int64_t)b0.x - a0.x, ddy = (int64_t)b0.y - a0.y;
    bool xMajor = std::llabs(ddx) >= std::llabs(ddy);
    const ScreenVertex* a = &a0;
    const ScreenVertex* b = &b0;
    if (xMajor ? ddx < 0 : ddy < 0) std::swap(a, b);
    int64_t ma = xMajor ? a->x : a->y, mb = xMajor ? b->x : b->y;
    int64_t na = xMajor ? a->y : a->x, nb = xMajor ? b->y : b->x;
    return {a, b, xMajor, ma, mb, na, nb, mb - ma, nb - na};
}

} // namespace w32::d3d
