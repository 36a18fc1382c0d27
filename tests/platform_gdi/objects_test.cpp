// objects_test.cpp -- a new DC's defaults, SelectObject, DeleteObject, stock objects
#include "gdi_fixture.h"

#include "common/rgb565.h"

// A DC comes with a white brush, a black pen, black text on an opaque white
// background and the system font.
TEST_F(GdiTest, NewDeviceContextHasTheClassicDefaults)
{
    RECT paper{0, 0, kWidth, kHeight};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &paper, grey);

    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), brush);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    EXPECT_EQ(GetStockObject(BLACK_PEN), pen);
    SelectObject(dc, brush);
    SelectObject(dc, pen);

    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    EXPECT_EQ(0x0000, Px(0, 0));

    // "I" in OPAQUE mode: white cell, black ink.
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPointA(dc, "I", 1, &size));
    ASSERT_TRUE(TextOutA(dc, 5, 5, "I", 1));
    int white = 0, black = 0;
    for (int y = 5; y < 5 + size.cy; ++y)
        for (int x = 5; x < 5 + size.cx; ++x) {
            white += Px(x, y) == 0xFFFF;
            black += Px(x, y) == 0x0000;
        }
    EXPECT_EQ(size.cx * size.cy, white + black);
    EXPECT_GT(black, 0);
    EXPECT_GT(white, black);
    EXPECT_EQ(w32::ColorrefTo565(RGB(128, 128, 128)), Px(5 + size.cx, 5)); // nothing outside the cell

    EXPECT_EQ(OPAQUE, SetBkMode(dc, TRANSPARENT));
    EXPECT_EQ(RGB(0, 0, 0), SetTextColor(dc, RGB(255, 255, 0)));
    EXPECT_EQ(RGB(255, 255, 255), SetBkColor(dc, RGB(1, 2, 3)));
    EXPECT_EQ(0, SetBkMode(dc, 7)); // not a mode
    EXPECT_EQ(TRANSPARENT, SetBkMode(dc, OPAQUE));
    EXPECT_TRUE(DeleteObject(grey));
}

// An object stays alive while a DC has it selected; stock objects are never
// deleted; stale handles fail instead of crashing.
TEST_F(GdiTest, DeleteObjectRefusesSelectedObjectsAndStaleHandles)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ previous = SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    RECT r{0, 0, 2, 2};
    EXPECT_NE(0, FillRect(dc, &r, brush)); // still usable
    EXPECT_EQ(brush, SelectObject(dc, previous));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(nullptr, SelectObject(dc, brush));

    HFONT font = CreateFontA(8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    ASSERT_NE(nullptr, font);
    HGDIOBJ oldFont = SelectObject(dc, font);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), oldFont);
    EXPECT_FALSE(DeleteObject(font));
    SelectObject(dc, oldFont);
    EXPECT_TRUE(DeleteObject(font));

    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(0, FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(nullptr, SelectObject(dc, nullptr));
    EXPECT_EQ(nullptr, SelectObject(nullptr, GetStockObject(BLACK_PEN)));
}

// A DC that has been given back no longer draws, and its objects are free to go.
TEST_F(GdiTest, ReleasedDeviceContextIsDead)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    ASSERT_EQ(DD_OK, surface->ReleaseDC(dc));
    HDC dead = dc;
    dc = nullptr;
    EXPECT_TRUE(DeleteObject(pen)); // the DC let go of it
    EXPECT_FALSE(LineTo(dead, 5, 5));
    EXPECT_FALSE(TextOutA(dead, 0, 0, "x", 1));
    EXPECT_EQ(0, Inked());
}
