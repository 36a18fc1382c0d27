// editor_session.cpp -- the composed editor's bar layout, its hilly level and screenshot comparisons
#include "tests/support/editor_session.h"

#include "controls/palette.h"
#include "tests/support/display_fixture.h"

#include <math.h>

#include <algorithm>

namespace qmtest {

const BarItemLayout& Item(int item, Menus menus)
{
    // at() throws std::out_of_range for an index past the bar's items instead of reading beyond
    // them.
    return EditorMenus(menus).at((size_t)item);
}

POINT ItemCentre(int item, Menus menus)
{
    const RECT& box = Item(item, menus).box;
    // Integer halves of each side: a box {10, 0, 50, 20} gives the point (30, 10).
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}
namespace {
// In the row's text, where a user clicks.
POINT InRow(const RECT& r)
{
    return POINT{r.left + 18, (r.top + r.bottom) / 2};
}
} // namespace

POINT RowPoint(int item, int row, Menus menus)
{
    return InRow(Item(item, menus).rows.at((size_t)row).rect);
}
POINT RowPoint(const std::string& item, const std::string& row, Menus menus)
{
    return InRow(MenuRowRect(item, row, menus));
}
namespace {
// Inside the row, left of its text: the row's background.
POINT RowFace(const RECT& r)
{
    return POINT{r.left + 1, r.top + 1};
}
} // namespace

POINT RowBackground(int item, int row)
{
    return RowFace(Item(item).rows.at((size_t)row).rect);
}
POINT RowBackground(const std::string& item, const std::string& row)
{
    return RowFace(MenuRowRect(item, row));
}

std::string HillyLevel()
{
    // 128 by 128 heights at two bytes each, low byte first: 128 * 128 * 2 = 32768 bytes.
    std::string bytes(32768, '\0');
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            // At column 0 and row 0 both sine terms are 0, so h = 420, stored as 0xA4 then 0x01.
            // The sum ranges from -160 to 1000, and the clamp turns every negative height into 0.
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
    // The picture holds colours as they come out of RGB565, so the GDI colour is sent through the
    // same conversion before comparing.
    return image.Pixel(p.x, p.y) == Through565(gdiColour);
}

bool PopupOpen(const Image& image, int item)
{
    POINT corner = {Item(item).popup.left, Item(item).popup.top};
    POINT inside = RowBackground(item, 0);
    // The frame's corner must be the dark edge, and the first row's background may show any of
    // three colours, so each of them counts as open.
    return IsColour(image, corner, DARK_EDGE)
           && (IsColour(image, inside, FACE_COLOR) || IsColour(image, inside, WHITE_COLOR)
               || IsColour(image, inside, MENU_HIGHLIGHT));
}

RECT PopupRect(const Image& image, int item)
{
    const LONG left = Item(item).popup.left, top = Item(item).popup.top;
    // Walks right along the top edge and down the left edge while the next pixel is DARK_EDGE.
    // With the corner at (100, 20) and edge pixels up to x = 199, right becomes 199 and the
    // result's right is 200, outside the frame.
    LONG right = left, bottom = top;
    while (IsColour(image, {right + 1, top}, DARK_EDGE)) ++right;
    while (IsColour(image, {left, bottom + 1}, DARK_EDGE)) ++bottom;
    return RECT{left, top, right + 1, bottom + 1};
}

} // namespace qmtest
