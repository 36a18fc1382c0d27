// pixels.h -- what the landscape tests look for in a picture: water, shore, land, sky and the brush outline
// (tests/support/picture.h counts them and finds where they lie)
#pragma once

#include <windows.h>

#include <stdlib.h>

// The clear and fog colour 0x007CF0 as stored in RGB565 and read back.
inline bool IsSky(COLORREF c)
{
    return abs(GetRValue(c) - 0x00) <= 8 && abs(GetGValue(c) - 0x7C) <= 8 && abs(GetBValue(c) - 0xF0) <= 8;
}
// Lit water: blue, with no red or green to speak of.
inline bool IsWater(COLORREF c)
{
    return GetBValue(c) > 60 && GetRValue(c) < 40 && GetGValue(c) < 60 && !IsSky(c);
}
// Lit shore: yellow.
inline bool IsShore(COLORREF c)
{
    return GetRValue(c) > 60 && GetGValue(c) > 60 && GetBValue(c) < 40 && abs(GetRValue(c) - GetGValue(c)) < 40;
}
// Lit land: green.
inline bool IsLand(COLORREF c)
{
    return GetGValue(c) > 40 && GetRValue(c) < 30 && GetBValue(c) < 30;
}
// The brush outline: pure red.
inline bool IsRed(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 50 && GetBValue(c) < 50;
}
