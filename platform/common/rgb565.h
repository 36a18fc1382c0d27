// rgb565.h -- the one place where colours become and leave RGB565 pixels
//
// COLORREF is 0x00BBGGRR (GDI), D3DCOLOR is 0xAARRGGBB (Direct3D). GDI keeps
// each channel's high bits, as Windows does on a 5-6-5 surface (0xC0C0C0 is
// stored as (24, 48, 24)); Direct3D rounds to the nearest level. Stored pixels
// expand back to 8 bits per channel by bit replication, so that white reads
// back as 255 and black as 0.
#pragma once

#include <stdint.h>

namespace w32 {

// 8-bit channels to RGB565 by rounding to the nearest level.
inline uint16_t Pack565(unsigned r, unsigned g, unsigned b)
{
    unsigned r5 = (r * 31 + 127) / 255;
    unsigned g6 = (g * 63 + 127) / 255;
    unsigned b5 = (b * 31 + 127) / 255;
    return (uint16_t)((r5 << 11) | (g6 << 5) | b5);
}

// A GDI colour as stored: the top 5, 6 and 5 bits of red, green and blue.
inline uint16_t ColorrefTo565(uint32_t colorref)
{
    const unsigned r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline uint16_t D3DColorTo565(uint32_t argb)
{
    return Pack565((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline unsigned Red8(uint16_t p)
{
    unsigned r = p >> 11;
    return (r << 3) | (r >> 2);
}
inline unsigned Green8(uint16_t p)
{
    unsigned g = (p >> 5) & 0x3F;
    return (g << 2) | (g >> 4);
}
inline unsigned Blue8(uint16_t p)
{
    unsigned b = p & 0x1F;
    return (b << 3) | (b >> 2);
}

// A stored pixel as COLORREF (0x00BBGGRR).
inline uint32_t PixelToColorref(uint16_t p)
{
    return Red8(p) | (Green8(p) << 8) | (Blue8(p) << 16);
}

} // namespace w32
