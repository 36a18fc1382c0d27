// wingdi.h -- the layer's device-independent bitmaps (Linux build): a bitmap in memory drawn onto a DC
//
// The rest of GDI is declared in windows.h; a program that hands whole
// pictures to GDI includes this as well, as it may on Windows.
#pragma once

#include <windows.h>

// A device-independent bitmap's header and colours.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: the rows run from the top down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define SRCCOPY 0x00CC0020

#ifdef __cplusplus
extern "C" {
#endif

// The source rectangle of the bitmap `lpBits` (described by `lpbmi`) onto
// the destination rectangle of `hdc`, stretched or shrunk; the number of
// scan lines drawn, 0 on failure.
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);

#ifdef __cplusplus
}
#endif
