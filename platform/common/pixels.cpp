// pixels.cpp -- filling and copying rectangles of plain 16-bit pixel memory
#include "common/pixels.h"

#include "common/fill16.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace w32 {

RECT IntersectRects(const RECT& a, const RECT& b)
{
    // When a and b miss, the result can have right < left, so callers test it with IsEmptyRect
    // rather than using its width.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r;
}

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

namespace {

void MarkRows(RowMarks* changed, LONG top, LONG bottom)
{
    // Marks rows [top, bottom). `changed` must hold at least `bottom` flags.
    if (changed) std::fill(changed->begin() + top, changed->begin() + bottom, uint8_t{1});
}

} // namespace

void FillPixels(const SurfaceMemory& dest, const RECT& rect, const RECT& clip, uint16_t value)
{
    // The surface bounds are intersected too, so a rect reaching past the edges writes only inside
    // the block.
    RECT bounds{0, 0, dest.width, dest.height};
    RECT r = IntersectRects(IntersectRects(rect, clip), bounds);
    if (IsEmptyRect(r)) return;
    FillRect16(dest.pixels, dest.pitch, r.left, r.top, r.right, r.bottom, value);
}

void CopyPixels(const SurfaceMemory& dest, const RECT& destRect, const SurfaceMemory& src, const RECT& srcRect,
                const RECT& clip, RowMarks* changed, const RowMarks* same)
{
    RECT bounds{0, 0, dest.width, dest.height};
    RECT r = IntersectRects(IntersectRects(destRect, clip), bounds);
    if (IsEmptyRect(r)) return;
    // 64-bit sizes keep products like (2 * row + 1) * sh in the stretch from overflowing LONG.
    const int64_t dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int64_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;

    // A blit within one surface reads from a snapshot so overlap cannot smear.
    std::vector<uint16_t> snapshot;
    SurfaceMemory from = src;
    // The same memory is recognised by its first pixel. The snapshot copies pitch * height
    // elements.
    if (src.pixels == dest.pixels) {
        snapshot.assign(src.pixels, src.pixels + (size_t)src.pitch * src.height);
        from.pixels = snapshot.data();
    }

    if (dw == sw && dh == sh) {
        // The offset from destination to source applies to the clipped r, so clipping moves the
        // source window in step.
        const LONG dx = srcRect.left - destRect.left, dy = srcRect.top - destRect.top;
        const size_t bytes = sizeof(uint16_t) * (r.right - r.left);
        for (LONG y = r.top; y < r.bottom; ++y) {
            const uint16_t* in = from.pixels + (ptrdiff_t)(y + dy) * from.pitch + (r.left + dx);
            uint16_t* out = dest.pixels + (ptrdiff_t)y * dest.pitch + r.left;
            // Rows flagged in `same` are skipped before either side is read.
            if (same && (*same)[(size_t)y]) continue;
            // Rows are compared only when changes are tracked. An equal row is neither written nor
            // marked.
            if (changed && std::memcmp(out, in, bytes) == 0) continue;
            std::memcpy(out, in, bytes);
            MarkRows(changed, y, y + 1);
        }
        return;
    }
    // A stretch marks every clipped row up front, whether or not its pixels end up different.
    MarkRows(changed, r.top, r.bottom);
    // Stretch: destination pixel centre (x + 0.5) maps to source (x + 0.5) * sw / dw.
    for (LONG y = r.top; y < r.bottom; ++y) {
        // With dh 4 and sh 2, rows 0 to 3 give 2/8, 6/8, 10/8 and 14/8, which truncate to source
        // rows 0, 0, 1 and 1.
        const int64_t sy = srcRect.top + ((2 * (y - destRect.top) + 1) * sh) / (2 * dh);
        const uint16_t* in = from.pixels + (ptrdiff_t)sy * from.pitch;
        uint16_t* out = dest.pixels + (ptrdiff_t)y * dest.pitch;
        for (LONG x = r.left; x < r.right; ++x) {
            // The same centre mapping as the rows, truncated by integer division to the source
            // pixel under the destination centre.
            const int64_t sx = srcRect.left + ((2 * (x - destRect.left) + 1) * sw) / (2 * dw);
            out[x] = in[sx];
        }
    }
}

} // namespace w32
