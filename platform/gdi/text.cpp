// text.cpp -- TextOutA, ExtTextOutA and GetTextExtentPoint(32)A
//
// Implemented: alignment TA_TOP | TA_LEFT ((x, y) is the top-left of the first
// cell), TRANSPARENT and OPAQUE background modes (OPAQUE fills the text's cells
// with the background colour), ETO_OPAQUE, ETO_CLIPPED, a spacing array.
// Strings are code page 1252. Extents: cx is the sum of the advances, cy the
// cell height (tmHeight); no kerning, as GDI does not kern by default.
// Not implemented: other ETO_ options (the call fails), other alignments.
#include <algorithm>

#include "common/rgb565.h"
#include "common/pixels.h"
#include "common/say_once.h"
#include "gdi/font_face.h"
#include "gdi/gdi_objects.h"

using namespace w32::gdi;

namespace {

FontFace* FaceOf(DeviceContext* dc)
{
    return (dc->font ? dc->font : SystemFont())->face;
}

int Extent(FontFace* face, const char* s, int n)
{
    int cx = 0;
    for (int i = 0; i < n; ++i) cx += face->GlyphFor((unsigned char)s[i]).advance;
    return cx;
}

void Fill(const w32::SurfaceMemory& m, const RECT& r, uint16_t value)
{
    w32::FillPixels(m, r, RECT{0, 0, m.width, m.height}, value);
}

// Ink over what is there: full coverage takes the text colour, partial coverage
// mixes it with the stored pixel.
void DrawGlyph(const w32::SurfaceMemory& m, const Glyph& g, int originX, int baseline, const RECT& clip, COLORREF color,
               uint16_t pixel)
{
    const int x0 = originX + g.left, y0 = baseline - g.top;
    const int left = std::max<int>({x0, (int)clip.left, 0});
    const int right = std::min<int>({x0 + g.width, (int)clip.right, m.width});
    const int top = std::max<int>({y0, (int)clip.top, 0});
    const int bottom = std::min<int>({y0 + g.rows, (int)clip.bottom, m.height});
    for (int y = top; y < bottom; ++y) {
        const uint8_t* cov = g.coverage.data() + (size_t)(y - y0) * g.width - x0;
        uint16_t* row = m.pixels + (ptrdiff_t)y * m.pitch;
        for (int x = left; x < right; ++x) {
            const unsigned a = cov[x];
            if (a == 0) continue;
            if (a == 255) {
                row[x] = pixel;
                continue;
            }
            const uint16_t under = row[x];
            auto mix = [a](unsigned ink, unsigned bg) { return (ink * a + bg * (255 - a) + 127) / 255; };
            row[x] = w32::ColorrefTo565(RGB(mix(GetRValue(color), w32::Red8(under)),
                                            mix(GetGValue(color), w32::Green8(under)),
                                            mix(GetBValue(color), w32::Blue8(under))));
        }
    }
}

BOOL DrawText(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* s, int n, const INT* dx)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || n < 0 || (n > 0 && !s)) return FALSE;
    if (options & ~(UINT)(ETO_OPAQUE | ETO_CLIPPED)) {
        w32::SayOnce("ExtTextOutA options other than ETO_OPAQUE and ETO_CLIPPED is not supported");
        return FALSE;
    }
    const w32::SurfaceMemory& m = dc->memory;
    FontFace* face = FaceOf(dc);
    const uint16_t bk = w32::ColorrefTo565(dc->bkColor);
    RECT clip{0, 0, m.width, m.height};
    if (rect && (options & ETO_CLIPPED)) clip = w32::IntersectRects(clip, *rect);
    if (rect && (options & ETO_OPAQUE)) {
        dc->Touch(rect->top, rect->bottom);
        Fill(m, *rect, bk);
    }

    int width = 0;
    for (int i = 0; i < n; ++i) width += dx ? dx[i] : face->GlyphFor((unsigned char)s[i]).advance;
    if (dc->bkMode == OPAQUE) {
        dc->Touch(y, y + face->cellHeight());
        w32::FillPixels(m, RECT{x, y, x + width, y + face->cellHeight()}, clip, bk);
    }

    const uint16_t ink = w32::ColorrefTo565(dc->textColor);
    const int baseline = y + face->ascent();
    int pen = x;
    for (int i = 0; i < n; ++i) {
        const Glyph& g = face->GlyphFor((unsigned char)s[i]);
        dc->Touch((long)baseline - g.top, (long)baseline - g.top + g.rows);
        DrawGlyph(m, g, pen, baseline, clip, dc->textColor, ink);
        pen += dx ? dx[i] : g.advance;
    }
    return TRUE;
}

} // namespace

extern "C" {

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    return DrawText(hdc, x, y, 0, nullptr, lpString, c, nullptr);
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx)
{
    return DrawText(hdc, x, y, options, lprect, lpString, (int)c, lpDx);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
    FontFace* face = FaceOf(dc);
    psizl->cx = Extent(face, lpString, c);
    psizl->cy = face->cellHeight();
    return TRUE;
}

BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz)
{
    return GetTextExtentPoint32A(hdc, lpString, c, lpsz);
}

} // extern "C"
