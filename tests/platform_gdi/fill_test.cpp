// fill_test.cpp -- FillRect, DrawFocusRect, SetPixel / GetPixel
#include "gdi_fixture.h"

TEST_F(GdiTest, FillRectCoversLeftTopInsideRightBottomOutside)
{
    struct Case {
        RECT rect;
        RECT box; // expected ink; empty: nothing
        int count;
    };
    const Case cases[] = {
        {{2, 3, 6, 5}, {2, 3, 6, 5}, 8},
        {{-3, -2, 2, 2}, {0, 0, 2, 2}, 4},          // reaches past the top-left corner
        {{39, 28, 50, 40}, {39, 28, 41, 30}, 4},    // and past the bottom-right one
        {{5, 5, 5, 9}, {kWidth, kHeight, 0, 0}, 0}, // no width
        {{6, 5, 2, 9}, {kWidth, kHeight, 0, 0}, 0}, // right before left
    };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom);
        RECT blank{0, 0, kWidth, kHeight};
        FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_NE(0, FillRect(dc, &c.rect, red));
        EXPECT_EQ(c.count, Inked());
        const RECT box = InkBox();
        EXPECT_EQ(c.box.left, box.left);
        EXPECT_EQ(c.box.top, box.top);
        EXPECT_EQ(c.box.right, box.right);
        EXPECT_EQ(c.box.bottom, box.bottom);
        if (c.count) {
            EXPECT_EQ(0xF800, Px(c.box.left, c.box.top));
        }
    }
    EXPECT_TRUE(DeleteObject(red));

    // A hollow brush fills nothing; a dead brush fails.
    RECT r{0, 0, 10, 10};
    RECT blank{0, 0, kWidth, kHeight};
    FillRect(dc, &blank, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(0, FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_EQ(0, FillRect(dc, &r, red));
    EXPECT_EQ(0, Inked());
}

TEST_F(GdiTest, DrawFocusRectInvertsEvenOutlinePixelsAndUndoesItself)
{
    RECT r{2, 2, 9, 7};
    ASSERT_TRUE(DrawFocusRect(dc, &r));
    EXPECT_EQ(".........\n"
              ".#.#.#.#.\n"
              ".........\n"
              ".#.....#.\n"
              ".........\n"
              ".#.#.#.#.\n"
              ".........\n",
              Picture(1, 1, 10, 8));
    EXPECT_EQ(0xFFFF, Px(2, 2)); // inverted black
    ASSERT_TRUE(DrawFocusRect(dc, &r));
    EXPECT_EQ(0, Inked());

    // A rectangle one pixel high: each pixel of the row flips once, not twice.
    RECT row{3, 10, 9, 11};
    ASSERT_TRUE(DrawFocusRect(dc, &row));
    EXPECT_EQ(".#.#.#\n", Picture(3, 10, 9, 11)); // x + y = 13 .. 18
    ASSERT_TRUE(DrawFocusRect(dc, &row));

    // Partly off the surface, or far beyond it: what is on it still toggles and comes back.
    RECT off{-5, 20, 50, 40};
    RECT huge{-2000000000, 25, 2000000000, 2000000000};
    ASSERT_TRUE(DrawFocusRect(dc, &huge));
    EXPECT_EQ(".#.#.#\n", Picture(0, 25, 6, 26));
    ASSERT_TRUE(DrawFocusRect(dc, &huge));
    ASSERT_TRUE(DrawFocusRect(dc, &off));
    EXPECT_GT(Inked(), 0);
    ASSERT_TRUE(DrawFocusRect(dc, &off));
    EXPECT_EQ(0, Inked());
}

// A COLORREF keeps each channel's high bits, as Windows stores it on a 5-6-5
// surface: never rounded up to the next level.
TEST_F(GdiTest, SetPixelStoresRgb565AndGetPixelReadsItBack)
{
    struct Case {
        COLORREF asked;
        uint16_t stored;
        COLORREF readBack;
    };
    const Case cases[] = {
        {RGB(255, 255, 255), 0xFFFF, RGB(255, 255, 255)},
        {RGB(255, 0, 0), 0xF800, RGB(255, 0, 0)},
        {RGB(0, 255, 0), 0x07E0, RGB(0, 255, 0)},
        {RGB(0, 0, 255), 0x001F, RGB(0, 0, 255)},
        {RGB(0xEF, 0xEF, 0xEF), 0xEF7D, RGB(0xEF, 0xEF, 0xEF)},
        {RGB(0x90, 0x90, 0x90), 0x9492, RGB(0x94, 0x92, 0x94)},
        {RGB(0xFF, 0xFF, 0x00), 0xFFE0, RGB(0xFF, 0xFF, 0x00)},
        {RGB(0xC0, 0xC0, 0xC0), 0xC618, RGB(0xC6, 0xC3, 0xC6)}, // (24, 48, 24), not (23, 47, 23)
        {RGB(0xD0, 0xD0, 0xD0), 0xD69A, RGB(0xD6, 0xD3, 0xD6)}, // (26, 52, 26), not (25, 51, 25)
        {RGB(0x07, 0x03, 0x07), 0x0000, RGB(0, 0, 0)},          // below the first level in every channel
        {RGB(0x08, 0x04, 0x08), 0x0821, RGB(0x08, 0x04, 0x08)}, // exactly the first level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.asked);
        EXPECT_EQ(c.readBack, SetPixel(dc, 4, 5, c.asked));
        EXPECT_EQ(c.stored, Px(4, 5));
        EXPECT_EQ(c.readBack, GetPixel(dc, 4, 5));
    }
    EXPECT_EQ(CLR_INVALID, SetPixel(dc, kWidth, 0, 0));
    EXPECT_EQ(CLR_INVALID, GetPixel(dc, -1, 0));
    EXPECT_EQ(CLR_INVALID, GetPixel(nullptr, 0, 0));
}

// Brushes, pens, text and its background map a COLORREF as SetPixel does.
TEST_F(GdiTest, EveryWayOfDrawingStoresTheSameColour)
{
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    const uint16_t stored = 0xC618;

    HBRUSH brush = CreateSolidBrush(grey);
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, brush);
    EXPECT_EQ(stored, Px(1, 1));
    EXPECT_TRUE(DeleteObject(brush));
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(stored, Px(2, 2));

    HPEN pen = CreatePen(PS_SOLID, 1, grey);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 6, nullptr);
    LineTo(dc, 10, 6);
    EXPECT_EQ(stored, Px(5, 6));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));

    // "I" on an opaque cell: the ink in the text colour, the rest in the background colour.
    SetTextColor(dc, grey);
    SetBkColor(dc, RGB(0xD0, 0xD0, 0xD0));
    SetBkMode(dc, OPAQUE);
    ASSERT_TRUE(TextOutA(dc, 10, 10, "I", 1));
    int ink = 0, background = 0, other = 0;
    for (int y = 10; y < kHeight; ++y)
        for (int x = 10; x < kWidth; ++x) {
            const uint16_t p = Px(x, y);
            if (p == stored)
                ++ink;
            else if (p == 0xD69A)
                ++background;
            else if (p != kPaper)
                ++other;
        }
    EXPECT_GT(ink, 5);
    EXPECT_GT(background, ink);
    EXPECT_EQ(0, other);
}
