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
#include "d3d/raster_context.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace w32::d3d {
namespace {

struct EdgeWalker {
    int32_t x;   // ceil of the edge's x on the current row
    int64_t rem; // x·D − n, 0 <= rem < D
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

constexpr int kBatch = 64; // rows per call of the span routine; a triangle rarely needs more

// Row y from x0 to x1 (exclusive), cut to [clipLeft, clipRight), as row n of
// `rows`; it stays only when it is not empty, and a full batch goes to the
// span routine. Returns the rows now held.
inline int AddRow(const RasterContext& ctx, SpanBatch& batch, RowSpan* rows, int n, int y, int x0, int x1, int clipLeft,
                  int clipRight)
{
    const int xl = std::max(x0, clipLeft), xr = std::min(x1, clipRight);
    rows[n] = {y, xl, xr};
    n += xl < xr;
    if (n == kBatch) {
        batch.count = n;
        ctx.routines.span(*ctx.pixel, batch);
        n = 0;
    }
    return n;
}

// Rows from..to-1 between the two edges into `rows`, which holds `n` rows
// already; full batches go to the span routine. Returns the rows left. Every
// row is written and kept only when it is not empty, so that the loop has no
// branch on the shape of the triangle. The loop walks local copies of the
// edges and keeps the count in a local: through references they would make a
// chain of stores and loads from one row to the next.
template <bool LongLeft>
int WalkRows(const RasterContext& ctx, SpanBatch& batch, RowSpan* rows, int n, EdgeWalker& longEdge,
             const EdgeWalker& shortEdge, int from, int to)
{
    const int clipLeft = ctx.viewport->clipLeft, clipRight = ctx.viewport->clipRight;
    EdgeWalker l = longEdge, s = shortEdge;
    for (int y = from; y < to; ++y) {
        n = AddRow(ctx, batch, rows, n, y, LongLeft ? l.x : s.x, LongLeft ? s.x : l.x, clipLeft, clipRight);
        l.Step();
        s.Step();
    }
    longEdge = l;
    return n;
}

#if defined(__SSE2__)
// The same walk with both edges in the 32-bit lanes of one register,
// [long x, long rem, short x, short rem]: one add steps both, and the carries
// (rem gone negative) come from the sign of the rem lanes. Exact while every
// D fits 31 bits, which the caller checks.
template <bool LongLeft>
int WalkRowsSse(const RasterContext& ctx, SpanBatch& batch, RowSpan* rows, int n, EdgeWalker& longEdge,
                const EdgeWalker& shortEdge, int from, int to)
{
    const int clipLeft = ctx.viewport->clipLeft, clipRight = ctx.viewport->clipRight;
    const EdgeWalker &l = longEdge, &s = shortEdge;
    __m128i state = _mm_setr_epi32(l.x, (int32_t)l.rem, s.x, (int32_t)s.rem);
    const __m128i step = _mm_setr_epi32(l.stepX, (int32_t)-l.stepRem, s.stepX, (int32_t)-s.stepRem);
    const __m128i carry = _mm_setr_epi32(1, (int32_t)l.D, 1, (int32_t)s.D);
    for (int y = from; y < to; ++y) {
        int lx = _mm_cvtsi128_si32(state), sx = _mm_cvtsi128_si32(_mm_shuffle_epi32(state, 2));
        n = AddRow(ctx, batch, rows, n, y, LongLeft ? lx : sx, LongLeft ? sx : lx, clipLeft, clipRight);
        state = _mm_add_epi32(state, step);
        __m128i negative = _mm_shuffle_epi32(_mm_srai_epi32(state, 31), _MM_SHUFFLE(3, 3, 1, 1));
        state = _mm_add_epi32(state, _mm_and_si128(negative, carry));
    }
    longEdge.x = _mm_cvtsi128_si32(state);
    longEdge.rem = _mm_cvtsi128_si32(_mm_shuffle_epi32(state, 1));
    return n;
}
#endif

// Sorts the vertices by y and walks the rows between the edges, in vector
// lanes (`Vector`) where the triangle's size allows it.
template <bool Vector>
void Rasterize(const RasterContext& ctx, const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
               const TrianglePlanes& p)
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
    RowSpan rows[kBatch];
    SpanBatch batch{&p, ctx.target, rows, 0};
    auto walk = longLeft ? WalkRows<true> : WalkRows<false>;
#if defined(__SSE2__)
    // Every edge's D = 16·dy is below 2^31 when the triangle is less than
    // 2^26 sixteenths of a pixel tall, so the walk fits 32-bit lanes.
    if (Vector && (int64_t)c->y - a->y < (int64_t(1) << 26)) walk = longLeft ? WalkRowsSse<true> : WalkRowsSse<false>;
#endif
    int n = 0;
    // Above the middle vertex the short edge is a-b, below it b-c.
    if (y0 < yMid) {
        shortEdge.Start(*a, *b, y0);
        n = walk(ctx, batch, rows, n, longEdge, shortEdge, y0, std::min(yMid, y1));
    }
    if (yMid < y1) {
        int from = std::max(y0, yMid);
        shortEdge.Start(*b, *c, from);
        n = walk(ctx, batch, rows, n, longEdge, shortEdge, from, y1);
    }
    if (n) {
        batch.count = n;
        ctx.routines.span(*ctx.pixel, batch);
    }
}

} // namespace

void RasterizeTriangle(const RasterContext& ctx, const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                       const TrianglePlanes& p)
{
    Rasterize<true>(ctx, v0, v1, v2, p);
}

void RasterizeTriangleScalar(const RasterContext& ctx, const ScreenVertex& v0, const ScreenVertex& v1,
                             const ScreenVertex& v2, const TrianglePlanes& p)
{
    Rasterize<false>(ctx, v0, v1, v2, p);
}

} // namespace w32::d3d
