// text_test.cpp -- CreateFontA sizes, extents, TextOutA / ExtTextOutA placement and clipping
#include "gdi_fixture.h"

#include <cstring>

#include "common/rgb565.h"

namespace {

HFONT ToolkitFont(int height = 8, int weight = FW_NORMAL)
{
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

SIZE Extent(HDC dc, const char* text)
{
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPointA(dc, text, (int)std::strlen(text), &size));
    return size;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

} // namespace

// Text in a new DC is Windows' system font: bold, with a 16-pixel cell. Drawn
// like a bold font asked for at that height, with clearly more ink than the
// regular weight.
TEST_F(GdiTest, NewDeviceContextDrawsTheBoldSystemFont)
{
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    struct Drawn {
        SIZE size;
        int ink;
    };
    auto draw = [&](HGDIOBJ font) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        RECT blank{0, 0, kWidth, kHeight};
        FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        Drawn d{Extent(dc, "Hm"), 0};
        EXPECT_TRUE(TextOutA(dc, 1, 1, "Hm", 2));
        d.ink = Inked();
        if (old) SelectObject(dc, old);
        return d;
    };
    const Drawn system = draw(nullptr);
    EXPECT_NEAR(16, system.size.cy, 1);
    EXPECT_GT(system.ink, 20);

    HFONT bold = ToolkitFont(16, FW_BOLD), regular = ToolkitFont(16, FW_NORMAL);
    const Drawn asBold = draw(bold), asRegular = draw(regular);
    EXPECT_EQ(system.size.cx, asBold.size.cx);
    EXPECT_EQ(system.size.cy, asBold.size.cy);
    EXPECT_EQ(system.ink, asBold.ink);
    EXPECT_GT(4 * system.ink, 5 * asRegular.ink);

    // The default selection is the stock SYSTEM_FONT, not DEFAULT_GUI_FONT.
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), SelectObject(dc, bold));
    EXPECT_EQ(bold, SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_LT(Extent(dc, "Hm").cy, system.size.cy);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(bold));
    EXPECT_TRUE(DeleteObject(regular));
}

class TextTest : public GdiTest {
protected:
    void SetUp() override
    {
        GdiTest::SetUp();
        font = ToolkitFont();
        previous = SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 255, 0));
        SetBkColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override
    {
        SelectObject(dc, previous);
        EXPECT_TRUE(DeleteObject(font));
        GdiTest::TearDown();
    }
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

// Height 8 is the classic UI font's 13-pixel cell; the extent adds up the
// advances (no kerning) and cy is the cell whatever the text.
TEST_F(TextTest, ExtentsOfTheToolkitFont)
{
    const SIZE file = Extent(dc, "File");
    EXPECT_NEAR(13, file.cy, 1);
    EXPECT_GT(file.cx, 10);
    EXPECT_LT(file.cx, 30);
    const SIZE a = Extent(dc, "AV"), b = Extent(dc, "A"), c = Extent(dc, "V");
    EXPECT_EQ(b.cx + c.cx, a.cx);
    const SIZE empty = Extent(dc, "");
    EXPECT_EQ(0, empty.cx);
    EXPECT_EQ(file.cy, empty.cy);
    EXPECT_GT(Extent(dc, "\xBB").cx, 0); // the sub-menu arrow of code page 1252
    EXPECT_EQ(Extent(dc, "File").cx, Extent(dc, "File Edit").cx - Extent(dc, " Edit").cx);

    // DEFAULT_GUI_FONT is the same UI font.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(file.cx, Extent(dc, "File").cx);
    EXPECT_EQ(file.cy, Extent(dc, "File").cy);
    SelectObject(dc, font);

    SIZE bad{};
    EXPECT_FALSE(GetTextExtentPointA(dc, "x", -1, &bad));
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &bad));
}

TEST_F(TextTest, LargerRequestsFollowGdisHeightConvention)
{
    struct Case {
        int height;
        int minCell, maxCell;
    };
    const Case cases[] = {
        {0, 12, 14},   // the default
        {6, 12, 14},   // no cell below the classic one
        {20, 17, 20},  // a cell height: never taller than asked
        {-16, 17, 21}, // an em height: the cell adds the leading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        HFONT f = ToolkitFont(c.height);
        HGDIOBJ old = SelectObject(dc, f);
        const SIZE s = Extent(dc, "Map");
        EXPECT_GE(s.cy, c.minCell);
        EXPECT_LE(s.cy, c.maxCell);
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(f));
    }
}

// (x, y) is the top-left of the cell: all ink lies in the measured box, in the
// text colour exactly (the UI font is drawn crisp, without grey edges).
TEST_F(TextTest, GlyphsLandInsideTheMeasuredBox)
{
    const SIZE size = Extent(dc, "Brush");
    ASSERT_TRUE(TextOutA(dc, 3, 4, "Brush", 5));
    ASSERT_GT(Inked(), 10);
    EXPECT_TRUE(Inside(InkBox(), RECT{3, 4, 3 + size.cx, 4 + size.cy}));
    EXPECT_LE(InkBox().left, 5);              // starts at the left of the cell
    EXPECT_LE(InkBox().top, 4 + size.cy / 2); // capitals reach the upper half
    const uint16_t yellow = w32::ColorrefTo565(RGB(255, 255, 0));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Px(x, y) != kPaper) {
                ASSERT_EQ(yellow, Px(x, y)) << x << "," << y;
            }
}

// Descenders go below the baseline, inside the cell.
TEST_F(TextTest, DescendersHangBelowTheBaseline)
{
    ASSERT_TRUE(TextOutA(dc, 2, 2, "a", 1));
    const RECT a = InkBox();
    RECT blank{0, 0, kWidth, kHeight};
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(TextOutA(dc, 2, 2, "g", 1));
    const RECT g = InkBox();
    EXPECT_GT(g.bottom, a.bottom);
    EXPECT_LE(g.bottom, 2 + Extent(dc, "g").cy);
}

TEST_F(TextTest, OpaqueModeFillsTheCellsWithTheBackground)
{
    SetBkMode(dc, OPAQUE);
    const SIZE size = Extent(dc, "Hi");
    ASSERT_TRUE(TextOutA(dc, 4, 6, "Hi", 2));
    const uint16_t yellow = w32::ColorrefTo565(RGB(255, 255, 0)), blue = w32::ColorrefTo565(RGB(0, 0, 255));
    int ink = 0, background = 0;
    for (int y = 6; y < 6 + size.cy; ++y)
        for (int x = 4; x < 4 + size.cx; ++x) {
            ink += Px(x, y) == yellow;
            background += Px(x, y) == blue;
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(size.cx * size.cy, ink + background);
    EXPECT_EQ(size.cx * size.cy, Inked()); // nothing outside the cells
}

TEST_F(TextTest, ExtTextOutClipsAndFillsItsRectangle)
{
    // Without clipping the text runs past the rectangle; with ETO_CLIPPED it stays inside.
    RECT clip{6, 5, 16, 12};
    ASSERT_TRUE(ExtTextOutA(dc, 2, 2, 0, &clip, "WWWW", 4, nullptr));
    EXPECT_FALSE(Inside(InkBox(), clip));
    RECT blank{0, 0, kWidth, kHeight};
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(ExtTextOutA(dc, 2, 2, ETO_CLIPPED, &clip, "WWWW", 4, nullptr));
    EXPECT_GT(Inked(), 0);
    EXPECT_TRUE(Inside(InkBox(), clip));

    // ETO_OPAQUE fills the rectangle with the background colour, text or not.
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT box{1, 20, 9, 24};
    ASSERT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, "", 0, nullptr));
    EXPECT_EQ(32, Inked());
    EXPECT_EQ(w32::ColorrefTo565(RGB(0, 0, 255)), Px(1, 20));

    // OPAQUE background mode with ETO_CLIPPED: the cell fill is clipped too.
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, OPAQUE);
    ASSERT_TRUE(ExtTextOutA(dc, 2, 2, ETO_CLIPPED, &clip, "WWWW", 4, nullptr));
    EXPECT_EQ((clip.right - clip.left) * (clip.bottom - clip.top), Inked());
}

TEST_F(TextTest, SpacingArrayPlacesEachCharacter)
{
    const INT dx[] = {20, 20};
    ASSERT_TRUE(ExtTextOutA(dc, 1, 1, 0, nullptr, "ll", 2, dx));
    const RECT both = InkBox();
    EXPECT_GE(both.right - both.left, 20); // the second "l" starts 20 pixels on
    EXPECT_LT(both.right, 1 + 20 + Extent(dc, "l").cx + 1);
}
