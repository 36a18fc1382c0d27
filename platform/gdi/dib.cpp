// dib.cpp -- StretchDIBits: a device-independent bitmap onto a surface DC, scaled to the nearest pixel
//
// Implemented: 32 bits a pixel, BI_RGB, rows from the top down (negative
// biHeight), DIB_RGB_COLORS, SRCCOPY, positive sizes; every pixel stored as a
// GDI colour is (the high bits of each channel), cut to the surface.
// Not implemented (the call fails with 0 and says so once): other depths,
// compressions or raster operations, rows from the bottom up, mirroring.
#include <stdint.h>
#include <wingdi.h>

#include "common/rgb565.h"
#include "common/say_once.h"
#include "gdi/gdi_objects.h"

using namespace w32::gdi;

extern "C" {

// Destination pixel (x, y) of the DestWidth x DestHeight rectangle takes the
// source pixel (xSrc + x SrcWidth / DestWidth, ySrc + y SrcHeight / DestHeight):
// each source pixel covers its share of the destination, without filtering.
// Source pixels outside the bitmap are left out. The result is the number of
// source rows, 0 on failure.
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !lpBits || !lpbmi) return 0;
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || iUsage != DIB_RGB_COLORS || rop != SRCCOPY
        || h.biHeight >= 0 || h.biWidth <= 0) {
        w32::SayOnce("StretchDIBits supports 32-bit top-down BI_RGB bitmaps copied with SRCCOPY only");
        return 0;
    }
    if (DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0) {
        w32::SayOnce("StretchDIBits does not mirror");
        return 0;
    }
    const int width = h.biWidth;
    const int height = -h.biHeight;
    const uint32_t* bits = static_cast<const uint32_t*>(lpBits);
    const w32::SurfaceMemory& m = dc->memory;
    dc->Touch(yDest, (long)yDest + DestHeight);
    for (int y = 0; y < DestHeight; ++y) {
        const int ty = yDest + y;
        if (ty < 0 || ty >= m.height) continue;
        const int sy = ySrc + static_cast<int>(static_cast<int64_t>(y) * SrcHeight / DestHeight);
        if (sy < 0 || sy >= height) continue;
        const uint32_t* source = bits + static_cast<ptrdiff_t>(sy) * width;
        uint16_t* target = m.pixels + static_cast<ptrdiff_t>(ty) * m.pitch;
        for (int x = 0; x < DestWidth; ++x) {
            const int tx = xDest + x;
            if (tx < 0 || tx >= m.width) continue;
            const int sx = xSrc + static_cast<int>(static_cast<int64_t>(x) * SrcWidth / DestWidth);
            if (sx < 0 || sx >= width) continue;
            // 0x00RRGGBB in the bitmap, 0x00BBGGRR as a GDI colour.
            const uint32_t p = source[sx];
            target[tx] = w32::ColorrefTo565(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
        }
    }
    return SrcHeight;
}

} // extern "C"
