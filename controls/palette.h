// palette.h -- the toolkit's colours (GDI COLORREF, 0x00BBGGRR) and font
#pragma once

#include <windows.h>

constexpr COLORREF FACE_COLOR = 0xEFEFEF;     // background of buttons, windows, menus, the thumb
constexpr COLORREF LIGHT_EDGE = 0xD0D0D0;     // top/left of a raised bevel
constexpr COLORREF DARK_EDGE = 0x909090;      // bottom/right of a raised bevel; menu frames
constexpr COLORREF MENU_SHADOW = 0x808080;    // menu shadow; row highlighted while the button is held
constexpr COLORREF MENU_HIGHLIGHT = 0xC0C0C0; // highlighted menu row
constexpr COLORREF WHITE_COLOR = 0xFFFFFF;    // trackbar groove, window caption text
constexpr COLORREF BLACK_COLOR = 0x000000;    // text of an enabled button

constexpr int TOOLKIT_FONT_HEIGHT = 8;
constexpr const char* TOOLKIT_FONT_FACE = "MS Sans Serif";
