// line_test.cpp -- MoveToEx / LineTo pixels, outlines built from them, pens
#include "gdi_fixture.h"

#include <vector>

#include "common/rgb565.h"

namespace {

// The toolkit's outline: four LineTo calls through the corners, back to the start.
void Outline(HDC dc, const RECT& r)
{
    MoveToEx(dc, r.right, r.top, nullptr);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
}

} // namespace

// The start point is drawn, the end point is not; the minor coordinate rounds
// to nearest with halves away from the start.
TEST_F(GdiTest, LineToDrawsFromStartUpToButNotIncludingTheEnd)
{
    struct Case {
        POINT from, to;
        std::vector<POINT> pixels;
    };
    const Case cases[] = {
        {{2, 2}, {6, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {{6, 2}, {2, 2}, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        {{2, 2}, {2, 5}, {{2, 2}, {2, 3}, {2, 4}}},
        {{2, 5}, {2, 2}, {{2, 5}, {2, 4}, {2, 3}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{5, 2}, {0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {{3, 0}, {4, 4}, {{3, 0}, {3, 1}, {4, 2}, {4, 3}}},
        {{3, 3}, {3, 3}, {}},
        {{-2, 1}, {2, 1}, {{0, 1}, {1, 1}}}, // clipped at the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ")->(" << c.to.x << "," << c.to.y
                                        << ")");
        RECT blank{0, 0, kWidth, kHeight};
        FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SelectObject(dc, GetStockObject(WHITE_PEN));
        ASSERT_TRUE(MoveToEx(dc, c.from.x, c.from.y, nullptr));
        ASSERT_TRUE(LineTo(dc, c.to.x, c.to.y));
        EXPECT_EQ((int)c.pixels.size(), Inked());
        for (const POINT& p : c.pixels) EXPECT_EQ(0xFFFF, Px(p.x, p.y)) << p.x << "," << p.y;
        POINT now{};
        MoveToEx(dc, 0, 0, &now); // LineTo left the position at its end point
        EXPECT_EQ(c.to.x, now.x);
        EXPECT_EQ(c.to.y, now.y);
    }
}

// FrameBox's path around (10, 10, 20, 20) covers the whole 11 × 11 outline,
// corners included, and nothing inside.
TEST_F(GdiTest, OutlineThroughTheCornersClosesWithoutGaps)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ previous = SelectObject(dc, pen);
    Outline(dc, RECT{10, 10, 20, 20});
    EXPECT_EQ(40, Inked());
    for (int i = 10; i <= 20; ++i) {
        EXPECT_NE(kPaper, Px(i, 10)) << i;
        EXPECT_NE(kPaper, Px(i, 20)) << i;
        EXPECT_NE(kPaper, Px(10, i)) << i;
        EXPECT_NE(kPaper, Px(20, i)) << i;
    }
    EXPECT_EQ(pen, SelectObject(dc, previous));
    EXPECT_TRUE(DeleteObject(pen));
}

// BevelBox's two colours: each corner takes the colour of the line that starts there.
TEST_F(GdiTest, BevelCornersBelongToTheLineStartingThere)
{
    const COLORREF light = RGB(0xD0, 0xD0, 0xD0), dark = RGB(0x90, 0x90, 0x90);
    HPEN darkPen = CreatePen(PS_SOLID, 1, dark);
    HGDIOBJ previous = SelectObject(dc, darkPen);
    MoveToEx(dc, 20, 2, nullptr);
    LineTo(dc, 20, 8);
    LineTo(dc, 2, 8);
    SelectObject(dc, previous);
    DeleteObject(darkPen);
    HPEN lightPen = CreatePen(PS_SOLID, 1, light);
    previous = SelectObject(dc, lightPen);
    LineTo(dc, 2, 2);
    LineTo(dc, 20, 2);
    SelectObject(dc, previous);
    DeleteObject(lightPen);
    const uint16_t darkPixel = w32::ColorrefTo565(dark), lightPixel = w32::ColorrefTo565(light);
    EXPECT_EQ(darkPixel, Px(20, 2)); // top-right
    EXPECT_EQ(darkPixel, Px(20, 8)); // bottom-right
    EXPECT_EQ(lightPixel, Px(2, 8)); // bottom-left
    EXPECT_EQ(lightPixel, Px(2, 2)); // top-left
    EXPECT_EQ(darkPixel, Px(20, 5));
    EXPECT_EQ(lightPixel, Px(10, 2));
    EXPECT_EQ(2 * 19 + 2 * 5, Inked());
}

TEST_F(GdiTest, PensNullWideAndFarAway)
{
    // A null pen moves without drawing.
    SelectObject(dc, GetStockObject(NULL_PEN));
    MoveToEx(dc, 1, 1, nullptr);
    EXPECT_TRUE(LineTo(dc, 30, 1));
    EXPECT_EQ(0, Inked());

    // A wide pen stamps its width around every pixel of the thin line.
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    SelectObject(dc, wide);
    MoveToEx(dc, 5, 10, nullptr);
    LineTo(dc, 9, 10);
    EXPECT_EQ(18, Inked());
    const RECT box = InkBox();
    EXPECT_EQ(4, box.left);
    EXPECT_EQ(9, box.top);
    EXPECT_EQ(10, box.right);
    EXPECT_EQ(12, box.bottom);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(wide));

    // A line between far-away points draws its visible part and returns promptly.
    RECT blank{0, 0, kWidth, kHeight};
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, -1000000000, 15, nullptr);
    LineTo(dc, 1000000000, 15);
    EXPECT_EQ(kWidth, Inked());
    EXPECT_EQ(kWidth, InkBox().right);
    EXPECT_EQ(15, InkBox().top);

    // Dashed pens are not drawn by this layer: creating one fails.
    EXPECT_EQ(nullptr, CreatePen(PS_DASH, 1, 0));
}
