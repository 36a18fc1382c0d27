// quenmoor_icon.h -- the pixels of icon resource 101 for the Linux build
//
// The same artwork as the 24-bit image of quenmoor.ico (both come from
// make_icon.py): 32 x 32 pixels, rows top to bottom, 0xAARRGGBB, alpha 0
// where the icon's mask is transparent and 0xFF elsewhere.
#pragma once

#include <stdint.h>

constexpr int kQuenmoorIconId = 101;
constexpr int kQuenmoorIconSize = 32;

extern const uint32_t kQuenmoorIcon[kQuenmoorIconSize * kQuenmoorIconSize];
