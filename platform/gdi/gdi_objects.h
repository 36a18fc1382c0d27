// gdi_objects.h -- brushes, pens, fonts and device contexts behind GDI handles
//
// A handle is the address of its object; every call checks it against the set
// of live objects first, so a stale or foreign handle fails instead of crashing.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/pixels.h"

namespace w32::gdi {

class FontFace;

enum class Kind { Brush, Pen, Font };

struct Object {
    Kind kind;
    bool stock = false; // never deleted
    int selections = 0; // DCs that have it selected; DeleteObject refuses while > 0
    explicit Object(Kind k) : kind(k) {}
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    bool hollow = false; // NULL_BRUSH: fills nothing
    uint16_t pixel = 0;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    bool null = false; // PS_NULL: draws nothing
    int width = 1;     // pixels
    uint16_t pixel = 0;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    FontFace* face = nullptr;
};

struct DeviceContext {
    SurfaceMemory memory;
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    POINT position{0, 0};
    // The rows drawing may have written, top ... bottom - 1 (unclipped; empty
    // while top >= bottom): the surface counts only those as written.
    long touchedTop = 0, touchedBottom = 0;
    void Touch(long top, long bottom)
    {
        if (top >= bottom) return;
        if (touchedTop >= touchedBottom) {
            touchedTop = top;
            touchedBottom = bottom;
            return;
        }
        if (top < touchedTop) touchedTop = top;
        if (bottom > touchedBottom) touchedBottom = bottom;
    }
};

// The live object behind a handle, or nullptr.
Object* ObjectFromHandle(HGDIOBJ handle);
DeviceContext* DcFromHandle(HDC dc);

// Stock objects; the default selections of a new DC.
Brush* StockBrush(int index);
Pen* StockPen(int index);
Font* UiFont();     // DEFAULT_GUI_FONT
Font* SystemFont(); // SYSTEM_FONT, what a new DC draws text with

// A DC about to go lets go of its selected objects.
void ReleaseSelections(DeviceContext* dc);

// Registration of live DCs (device_context.cpp).
void RegisterDc(DeviceContext* dc);
void UnregisterDc(DeviceContext* dc);

// Writes one pixel if it lies on the surface.
inline void PutPixel(const SurfaceMemory& m, int x, int y, uint16_t value)
{
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
    m.pixels[(ptrdiff_t)y * m.pitch + x] = value;
}

} // namespace w32::gdi
