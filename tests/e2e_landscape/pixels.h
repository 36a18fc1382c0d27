// pixels.h -- what the landscape tests look for in a picture: water, shore, land, sky and the brush outline
#pragma once

#include <windows.h>

#include <stdlib.h>

#include <functional>

// The clear and fog colour 0x007CF0 as stored in RGB565 and read back.
inline bool IsSky(COLORREF c) {
    return abs(GetRValue(c) - 0x00) <= 8 && abs(GetGValue(c) - 0x7C) <= 8 && abs(GetBValue(c) - 0xF0) <= 8;
}
// Lit water: blue, with no red or green to speak of.
inline bool IsWater(COLORREF c) {
    return GetBValue(c) > 60 && GetRValue(c) < 40 && GetGValue(c) < 60 && !IsSky(c);
}
// Lit shore: yellow.
inline bool IsShore(COLORREF c) {
    return GetRValue(c) > 60 && GetGValue(c) > 60 && GetBValue(c) < 40 && abs(GetRValue(c) - GetGValue(c)) < 40;
}
// Lit land: green.
inline bool IsLand(COLORREF c) {
    return GetGValue(c) > 40 && GetRValue(c) < 30 && GetBValue(c) < 30;
}
// The brush outline: pure red.
inline bool IsRed(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) < 50 && GetBValue(c) < 50;
}

struct PixelBox {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// Where the pixels that `match` lie in a w x h picture read through `pixel`.
inline PixelBox FindPixels(int w, int h, const std::function<COLORREF(int, int)>& pixel,
                           const std::function<bool(COLORREF)>& match, int y0 = 0, int y1 = -1) {
    PixelBox box;
    if (y1 < 0) y1 = h;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < w; ++x) {
            if (match(pixel(x, y))) {
                ++box.count;
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x > box.right) box.right = x;
                if (y > box.bottom) box.bottom = y;
            }
        }
    }
    return box;
}
