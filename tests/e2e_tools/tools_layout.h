// tools_layout.h -- what the Tools tests share: a level of islands, where the Tools keyword's windows lie at
// 640 x 480, and the overview's picture as the height map says it must be
#pragma once

#include <windows.h>

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/display_fixture.h"
#include "tests/support/picture.h"

namespace toolstest {

constexpr int MAP = 128;

// Islands of many shapes in the sea: shores, low land and hills.
inline std::vector<uint16_t> IslandHeights()
{
    std::vector<uint16_t> heights(MAP * MAP);
    for (int row = 0; row < MAP; ++row)
        for (int column = 0; column < MAP; ++column) {
            const double h = 400 * sin(column * 2 * M_PI / 64) * sin(row * 2 * M_PI / 64)
                             + 250 * sin((column + 2 * row) * 2 * M_PI / 128)
                             + 150 * cos((3 * column - row) * 2 * M_PI / 128) - 120;
            heights[row * MAP + column] = static_cast<uint16_t>(std::clamp(static_cast<int>(h), 0, 1280));
        }
    return heights;
}

// Bands of land at 300 and of water, four cells wide, across the view from
// the start: ground on which every brush's work shows in the terrain's colours.
inline std::vector<uint16_t> StripedHeights()
{
    std::vector<uint16_t> heights(MAP * MAP);
    for (int row = 0; row < MAP; ++row)
        for (int column = 0; column < MAP; ++column) heights[row * MAP + column] = (column / 4) % 2 == 0 ? 300 : 0;
    return heights;
}

inline std::string LevelBytes(const std::vector<uint16_t>& heights)
{
    std::string bytes;
    for (uint16_t h : heights) {
        bytes.push_back(static_cast<char>(h & 0xFF));
        bytes.push_back(static_cast<char>(h >> 8));
    }
    return bytes;
}

inline std::vector<uint16_t> Heights(const std::string& levelBytes)
{
    std::vector<uint16_t> heights(MAP * MAP);
    for (int i = 0; i < MAP * MAP; ++i)
        heights[i] = static_cast<uint16_t>(static_cast<uint8_t>(levelBytes[2 * i])
                                           | static_cast<uint8_t>(levelBytes[2 * i + 1]) << 8);
    return heights;
}

// The colour a cell must have in the overview: blue water, yellow water
// beside land (across the map's edges too), land green by height as the
// patch's vertices are, unlit.
inline COLORREF CellColour(const std::vector<uint16_t>& heights, int row, int column)
{
    auto at = [&](int r, int c) { return heights[((r + MAP) % MAP) * MAP + (c + MAP) % MAP]; };
    const uint16_t h = at(row, column);
    if (h > 0) {
        const unsigned green = ((h / 10u) & 0xFFu) + 80u;
        return RGB(green >> 8, green & 0xFF, 0);
    }
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (at(row + dr, column + dc) > 0) return RGB(255, 255, 0);
    return RGB(0, 0, 255);
}

// The Overview window at 640 x 480: at the top right under the bar; its map
// one pixel a cell, 5 pixels in and under the caption bar.
constexpr int OVERVIEW_X = 640 - 138 - 8;
constexpr int OVERVIEW_Y = 34;
constexpr int MAP_LEFT = OVERVIEW_X + 5;
constexpr int MAP_TOP = OVERVIEW_Y + 24;
inline POINT CellPixel(int row, int column)
{
    return POINT{MAP_LEFT + column, MAP_TOP + row};
}

// The overlay's colours: the patch outline and the camera.
inline bool IsOverlay(COLORREF c)
{
    return c == qmtest::Through565(0xFFFFFF) || c == qmtest::Through565(0x0000FF);
}

struct OverviewCheck {
    int wrong = 0;   // cells in neither their colour nor an overlay colour
    int overlay = 0; // cells under the outline or the camera
};

// Each cell of the overview in `image` against the heights.
inline OverviewCheck CheckOverview(const qmtest::Image& image, const std::vector<uint16_t>& heights)
{
    OverviewCheck check;
    for (int row = 0; row < MAP; ++row)
        for (int column = 0; column < MAP; ++column) {
            const POINT p = CellPixel(row, column);
            const COLORREF shown = image.Pixel(p.x, p.y);
            if (shown == qmtest::Through565(CellColour(heights, row, column))) continue;
            if (IsOverlay(shown))
                ++check.overlay;
            else
                ++check.wrong;
        }
    return check;
}

// The Brush window at 640 x 480 with the keyword: 170 x 166, centred.
constexpr int BRUSH_X = (640 - 170) / 2;
constexpr int BRUSH_Y = (480 - 166) / 2;
// The middle of tool button k (Raise, Smooth, Flatten) and shape button k (Square, Round).
inline POINT ToolButton(int k)
{
    return POINT{BRUSH_X + 5 + k * 54 + 26, BRUSH_Y + 25 + 8};
}
inline POINT ShapeButton(int k)
{
    return POINT{BRUSH_X + 5 + k * 81 + 39, BRUSH_Y + 45 + 8};
}
// Slider k (size, strength, falloff): a point on it for `value` of `maximum`.
inline POINT SliderAt(int k, int value, int maximum)
{
    const int left = BRUSH_X + 5, width = 160;
    return POINT{left + (value * width + maximum - 1) / maximum, BRUSH_Y + 67 + 32 * k + 14 + 7};
}
// Its label's rectangle.
inline RECT SliderLabel(int k)
{
    return RECT{BRUSH_X + 5, BRUSH_Y + 67 + 32 * k, BRUSH_X + 165, BRUSH_Y + 67 + 32 * k + 14};
}
inline POINT BrushCloseButton()
{
    return POINT{BRUSH_X + 158 + 3, BRUSH_Y + 7 + 3};
}

} // namespace toolstest
