// editor_session.cpp -- the composed editor's bar layout, its hilly level and screenshot comparisons
#include "tests/support/editor_session.h"

#include "controls/drawing.h"
#include "controls/palette.h"
#include "draw/display.h"
#include "tests/support/display_fixture.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace qmtest {

const BarLayout& Bar()
{
    static BarLayout layout = [] {
        BarLayout l{};
        const char* labels[] = {"File", "Edit", "View", "Options", "About"};
        if (OpenTestDisplay(640, 480) == 0) {
            HDC dc;
            if (SUCCEEDED(DDSBackBuffer->GetDC(&dc))) {
                HFONT font = CreateToolkitFont();
                HGDIOBJ old = SelectObject(dc, font);
                int left = 7;
                for (int i = 0; i < 5; ++i) {
                    SIZE size = {0, 0};
                    GetTextExtentPointA(dc, labels[i], (int)strlen(labels[i]), &size);
                    l.x0[i] = left;
                    l.cx[i] = size.cx;
                    left += size.cx + 11;
                }
                SelectObject(dc, old);
                DeleteObject(font);
                DDSBackBuffer->ReleaseDC(dc);
            }
        }
        CloseTestDisplay();
        return l;
    }();
    return layout;
}

POINT ItemCentre(int item)
{
    return POINT{Bar().x0[item] + (Bar().cx[item] + 6) / 2, 16};
}
POINT RowPoint(int item, int row)
{
    return POINT{Bar().x0[item] + 20, 35 + 16 * row};
}
POINT RowBackground(int item, int row)
{
    return POINT{Bar().x0[item] + 3, 28 + 16 * row};
}

std::string HillyLevel()
{
    std::string bytes(32768, '\0');
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            double h = 420 + 380 * sin(column * 2 * M_PI / 64) * cos(row * 2 * M_PI / 32)
                       + 200 * sin((column + row) * 2 * M_PI / 43);
            int height = std::clamp((int)h, 0, 1280);
            bytes[2 * (row * 128 + column)] = (char)(height & 0xFF);
            bytes[2 * (row * 128 + column) + 1] = (char)(height >> 8);
        }
    return bytes;
}

bool IsColour(const Image& image, POINT p, COLORREF gdiColour)
{
    return image.Pixel(p.x, p.y) == Through565(gdiColour);
}

bool PopupOpen(const Image& image, int item)
{
    POINT corner = {Bar().x0[item], 25};
    POINT inside = RowBackground(item, 0);
    return IsColour(image, corner, DARK_EDGE)
           && (IsColour(image, inside, FACE_COLOR) || IsColour(image, inside, WHITE_COLOR)
               || IsColour(image, inside, MENU_HIGHLIGHT));
}

RECT PopupRect(const Image& image, int item)
{
    const LONG left = Bar().x0[item], top = 25;
    LONG right = left, bottom = top;
    while (IsColour(image, {right + 1, top}, DARK_EDGE)) ++right;
    while (IsColour(image, {left, bottom + 1}, DARK_EDGE)) ++bottom;
    return RECT{left, top, right + 1, bottom + 1};
}

} // namespace qmtest
