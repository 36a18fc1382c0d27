// device_context.cpp -- DCs on surface memory and their simple state
//
// Implemented: CreateSurfaceDC / DeleteSurfaceDC (for IDirectDrawSurface7::GetDC
// and ReleaseDC), SetBkMode, SetBkColor, SetTextColor, MoveToEx.
// A DC has MM_TEXT mapping with its origin at the surface's top-left pixel.
#include "gdi/surface_dc.h"

#include "gdi/gdi_objects.h"

namespace w32::gdi {

// The handle is the DeviceContext pointer itself. Registering it lets DcFromHandle accept it, and
// the stock white brush, black pen and system font become the defaults.
HDC CreateSurfaceDC(const SurfaceMemory& memory)
{
    auto* dc = new gdi::DeviceContext();
    dc->memory = memory;
    gdi::RegisterDc(dc);
    SelectObject(reinterpret_cast<HDC>(dc), GetStockObject(WHITE_BRUSH));
    SelectObject(reinterpret_cast<HDC>(dc), GetStockObject(BLACK_PEN));
    SelectObject(reinterpret_cast<HDC>(dc), GetStockObject(SYSTEM_FONT));
    return reinterpret_cast<HDC>(dc);
}

// Hands back the rows drawn on (touchedTop, touchedBottom) so the surface can mark them written.
// Selections are released before the DC is unregistered and freed. An unknown handle returns false
// and leaves the outputs untouched.
bool DeleteSurfaceDC(HDC hdc, long* top, long* bottom)
{
    gdi::DeviceContext* dc = gdi::DcFromHandle(hdc);
    if (!dc) return false;
    if (top) *top = dc->touchedTop;
    if (bottom) *bottom = dc->touchedBottom;
    gdi::ReleaseSelections(dc);
    gdi::UnregisterDc(dc);
    delete dc;
    return true;
}

} // namespace w32::gdi

using w32::gdi::DcFromHandle;
using w32::gdi::DeviceContext;

extern "C" {

int WINAPI SetBkMode(HDC hdc, int mode)
{
    DeviceContext* dc = DcFromHandle(hdc);
    // Any mode other than TRANSPARENT or OPAQUE fails with 0 and leaves the DC unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColor;
    // Only the low 24 bits (blue, green, red) are kept, so the high byte of the COLORREF is
    // dropped; the previous masked value is returned.
    dc->bkColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->position;
    // The position is stored as given, with no clipping to the surface.
    dc->position = POINT{x, y};
    return TRUE;
}

} // extern "C"
