// fill.cpp -- FillRect, DrawFocusRect, SetPixel and GetPixel on a surface DC
//
// Rectangles are left/top inside, right/bottom outside; everything is clipped
// to the surface.
// Not implemented: system-colour brushes ((HBRUSH)(COLOR_x + 1)): FillRect fails.
#include <algorithm>

#include "common/rgb565.h"
#include "common/say_once.h"
#include "gdi/gdi_objects.h"

using namespace w32::gdi;

namespace {

// True when the handle looks like (HBRUSH)(COLOR_x + 1) rather than an object.
bool IsSystemColourBrush(HBRUSH brush)
{
    return reinterpret_cast<uintptr_t>(brush) <= 64;
}

} // namespace

extern "C" {

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    DeviceContext* dc = DcFromHandle(hDC);
    if (!dc || !lprc) return 0;
    Object* o = ObjectFromHandle(reinterpret_cast<HGDIOBJ>(hbr));
    if (!o || o->kind != Kind::Brush) {
        if (hbr && IsSystemColourBrush(hbr)) w32::SayOnce("FillRect with system-colour brushes is not supported");
        return 0;
    }
    const Brush* brush = static_cast<Brush*>(o);
    if (brush->hollow) return 1;
    const w32::SurfaceMemory& m = dc->memory;
    const int left = std::max<int>(lprc->left, 0), right = std::min<int>(lprc->right, m.width);
    const int top = std::max<int>(lprc->top, 0), bottom = std::min<int>(lprc->bottom, m.height);
    dc->Touch(top, bottom);
    for (int y = top; y < bottom; ++y) {
        uint16_t* row = m.pixels + (ptrdiff_t)y * m.pitch;
        std::fill(row + left, row + std::max(left, right), brush->pixel);
    }
    return 1;
}

// The outline pixels with an even x + y are inverted; right and bottom are
// outside. Inverting is its own undo, so a second identical call erases it.
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc)
{
    DeviceContext* dc = DcFromHandle(hDC);
    if (!dc || !lprc) return FALSE;
    const RECT r = *lprc;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    dc->Touch(r.top, r.bottom);
    const w32::SurfaceMemory& m = dc->memory;
    auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
        if (((x + y) & 1) != 0) return;
        m.pixels[(ptrdiff_t)y * m.pitch + x] ^= 0xFFFF;
    };
    // Every outline pixel exactly once, also for rectangles one pixel thin; the
    // walks are cut to the surface so a huge rectangle costs no more than a small one.
    const int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.right, m.width);
    const int y0 = std::max<int>(r.top + 1, 0), y1 = std::min<int>(r.bottom - 1, m.height);
    for (int x = x0; x < x1; ++x) flip(x, r.top);
    if (r.bottom - 1 > r.top)
        for (int x = x0; x < x1; ++x) flip(x, r.bottom - 1);
    for (int y = y0; y < y1; ++y) {
        flip(r.left, y);
        if (r.right - 1 > r.left) flip(r.right - 1, y);
    }
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return CLR_INVALID;
    const w32::SurfaceMemory& m = dc->memory;
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return CLR_INVALID;
    const uint16_t p = w32::ColorrefTo565(color);
    dc->Touch(y, y + 1);
    m.pixels[(ptrdiff_t)y * m.pitch + x] = p;
    return w32::PixelToColorref(p); // the colour actually stored
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return CLR_INVALID;
    const w32::SurfaceMemory& m = dc->memory;
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return CLR_INVALID;
    return w32::PixelToColorref(m.pixels[(ptrdiff_t)y * m.pitch + x]);
}

} // extern "C"
