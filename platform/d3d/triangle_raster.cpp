// triangle_raster.cpp -- scanline traversal of a triangle with exact edge stepping
//
// Rows: pixel row y (centre at y) is covered when top.y <= y < bottom.y, so a
// horizontal top edge is in and a horizontal bottom edge out. Within a row the
// span is [ceil(xl), ceil(xr)): a centre exactly on a left edge is in, one on a
// right edge out. That is the top-left rule with integer pixel centres.
// Edge x at row y, positions in 1/16 pixel:
//     x(y) = xa + (16y − ya)·dx/dy,  column = ceil(n / D),  n = xa·dy + (16y − ya)·dx,  D = 16·dy.
// Per row n grows by 16·dx; the column and the remainder r = column·D − n are
// stepped with integers only (a Bresenham-style DDA), so the result equals
// the exact division on every row.
#include "raster_context.h"

#include <algorithm>
#include <utility>

namespace w32::d3d {
namespace {

struct EdgeWalker {
    int32_t x;    // ceil of the edge's x on the current row
    int64_t rem;  // x·D − n, 0 <= rem < D
    int64_t D;
    int32_t stepX;
    int64_t stepRem;

    void Start(const ScreenVertex& a, const ScreenVertex& b, int row)
    {
        int64_t dy = b.y - a.y, dx = b.x - a.x;
        D = (int64_t)kSubPixels * dy;
        int64_t n = (int64_t)a.x * dy + ((int64_t)row * kSubPixels - a.y) * dx;
        int64_t c = CeilDiv(n, D);
        x = (int32_t)c;
        rem = c * D - n;
        int64_t s = (int64_t)kSubPixels * dx;
        int64_t q = FloorDiv(s, D);
        stepX = (int32_t)q;
        stepRem = s - q * D;
    }

    // Without a branch: the carry is taken about half the time, unpredictably.
    void Step()
    {
        x += stepX;
        rem -= stepRem;
        int64_t carry = rem >> 63; // -1 when rem went negative
        x -= (int32_t)carry;
        rem += D & carry;
    }
};

} // namespace

void RasterizeTriangle(const RasterContext& ctx, const ScreenVertex& v0, const ScreenVertex& v1,
                       const ScreenVertex& v2, const TrianglePlanes& p)
{
    const ScreenVertex* a = &v0;
    const ScreenVertex* b = &v1;
    const ScreenVertex* c = &v2;
    if (b->y < a->y) std::swap(a, b);
    if (c->y < b->y) std::swap(b, c);
    if (b->y < a->y) std::swap(a, b);

    const ViewportState& vp = *ctx.viewport;
    int yStart = (int)CeilDiv(a->y, kSubPixels);
    int yMid = (int)CeilDiv(b->y, kSubPixels);
    int yEnd = (int)CeilDiv(c->y, kSubPixels);
    int y0 = std::max(yStart, vp.clipTop);
    int y1 = std::min(yEnd, vp.clipBottom);
    if (y0 >= y1) return;

    bool longLeft = SignedArea(*a, *b, *c) > 0;
    EdgeWalker longEdge, shortEdge;
    longEdge.Start(*a, *c, y0);
    bool upper = y0 < yMid;
    if (upper) shortEdge.Start(*a, *b, y0);
    else shortEdge.Start(*b, *c, y0);

    // Rows go to the span routine in batches; a triangle rarely needs more than one.
    constexpr int kBatch = 64;
    RowSpan rows[kBatch];
    SpanBatch batch{&p, ctx.target, rows, 0};
    for (int y = y0; y < y1; ++y) {
        if (upper && y == yMid) {
            upper = false;
            shortEdge.Start(*b, *c, y);
        }
        int xl = longLeft ? longEdge.x : shortEdge.x;
        int xr = longLeft ? shortEdge.x : longEdge.x;
        xl = std::max(xl, vp.clipLeft);
        xr = std::min(xr, vp.clipRight);
        if (xl < xr) {
            rows[batch.count++] = {y, xl, xr};
            if (batch.count == kBatch) {
                ctx.span(*ctx.pixel, batch);
                batch.count = 0;
            }
        }
        longEdge.Step();
        shortEdge.Step();
    }
    if (batch.count) ctx.span(*ctx.pixel, batch);
}

} // namespace w32::d3d
