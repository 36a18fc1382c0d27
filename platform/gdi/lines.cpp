// lines.cpp -- LineTo with the DC's pen
//
// Pixel rule. A line from (x0, y0) to (x1, y1) with n = max(|dx|, |dy|) steps
// along its major axis draws the n pixels i = 0 .. n-1: the major coordinate
// is the start's plus i, the minor one the start's plus i·dminor/n rounded to
// the nearest integer, halves away from the start. The start point is drawn,
// the end point is not (it is the next line's start), so a closed outline of
// LineTo calls covers every corner exactly once. Horizontal and vertical lines
// thus cover exactly [start, end). A pen wider than one pixel stamps a square
// of its width centred on each pixel.
#include <algorithm>
#include <cstdlib>

#include "gdi/gdi_objects.h"

using namespace w32::gdi;

namespace {

// round(i * d / n) with halves away from zero, for n > 0.
long RoundedStep(long i, long d, long n)
{
    const __int128 q = ((__int128)2 * i * std::labs(d) + n) / ((__int128)2 * n);
    return d < 0 ? -(long)q : (long)q;
}

void Stamp(const w32::SurfaceMemory& m, int x, int y, const Pen& pen)
{
    if (pen.width <= 1) {
        PutPixel(m, x, y, pen.pixel);
        return;
    }
    const int lo = -(pen.width - 1) / 2;
    for (int dy = lo; dy < lo + pen.width; ++dy)
        for (int dx = lo; dx < lo + pen.width; ++dx) PutPixel(m, x + dx, y + dy, pen.pixel);
}

} // namespace

extern "C" BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->position;
    dc->position = POINT{x, y};
    if (!dc->pen || dc->pen->null) return TRUE;
    const long dx = (long)x - from.x, dy = (long)y - from.y;
    const long n = std::max(std::labs(dx), std::labs(dy));
    const bool xMajor = std::labs(dx) >= std::labs(dy);
    // Only the steps whose major coordinate can touch the surface are walked,
    // so a line to a far-away point costs no more than one across the surface.
    const long margin = dc->pen->width;
    dc->Touch(std::min<long>(from.y, y) - margin, std::max<long>(from.y, y) + margin + 1);
    const long start = xMajor ? from.x : from.y, step = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    const long lo = -margin, hi = (xMajor ? dc->memory.width : dc->memory.height) + margin;
    long first = step > 0 ? lo - start : start - (hi - 1);
    long last = step > 0 ? hi - 1 - start : start - lo;
    first = std::max(first, 0L);
    last = std::min(last, n - 1);
    for (long i = first; i <= last; ++i) {
        long px, py;
        if (xMajor) {
            px = from.x + (dx < 0 ? -i : i);
            py = from.y + RoundedStep(i, dy, n);
        } else {
            py = from.y + (dy < 0 ? -i : i);
            px = from.x + RoundedStep(i, dx, n);
        }
        Stamp(dc->memory, (int)px, (int)py, *dc->pen);
    }
    return TRUE;
}
