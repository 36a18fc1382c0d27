// drawing_test.cpp -- FillBox, FrameBox and BevelBox pixel by pixel on the back buffer
#include "controls/drawing.h"
#include "controls/palette.h"
#include "draw/display.h"
#include "tests/support/display_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string.h>

namespace {

using qmtest::BackBufferPixel;
using qmtest::Through565;

class Drawing : public qmtest::DisplayTest {
protected:
    // Clears the back buffer to black, draws with `paint` on its device context.
    void Paint(const std::function<void(HDC)>& paint)
    {
        DDBLTFX fill;
        memset(&fill, 0, sizeof fill);
        fill.dwSize = sizeof fill;
        ASSERT_EQ(DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
        HDC dc = nullptr;
        ASSERT_EQ(DDSBackBuffer->GetDC(&dc), DD_OK);
        paint(dc);
        ASSERT_EQ(DDSBackBuffer->ReleaseDC(dc), DD_OK);
    }
    // Every pixel of (0, 0) .. (39, 39) against the colour `expected` gives it.
    void ExpectPicture(const std::function<COLORREF(int x, int y)>& expected)
    {
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                COLORREF want = Through565(expected(x, y));
                COLORREF got = BackBufferPixel(x, y);
                if (got != want && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << got << ", expected 0x"
                                  << want;
            }
        EXPECT_EQ(wrong, 0) << "wrong pixels in total";
    }
};

const RECT box = {10, 10, 20, 20};

bool OnOutline(int x, int y)
{
    bool column = (x == 10 || x == 20) && y >= 10 && y <= 20;
    bool row = (y == 10 || y == 20) && x >= 10 && x <= 20;
    return column || row;
}

TEST_F(Drawing, FillBoxCoversLeftTopInsideRightBottomOutside)
{
    Paint([](HDC dc) { FillBox(dc, FACE_COLOR, box); });
    ExpectPicture([](int x, int y) { return (x >= 10 && x < 20 && y >= 10 && y < 20) ? FACE_COLOR : BLACK_COLOR; });
}

TEST_F(Drawing, FrameBoxRunsThroughAllFourCorners)
{
    Paint([](HDC dc) { FrameBox(dc, WHITE_COLOR, box); });
    ExpectPicture([](int x, int y) { return OnOutline(x, y) ? WHITE_COLOR : BLACK_COLOR; });
}

TEST_F(Drawing, BevelBoxColoursRightAndBottomInTheSecondColour)
{
    // Distinct colours so that every corner shows which line drew it last.
    const COLORREF light = RGB(255, 0, 0), dark = RGB(0, 0, 255);
    Paint([&](HDC dc) { BevelBox(dc, light, dark, box); });
    ExpectPicture([&](int x, int y) -> COLORREF {
        if (!OnOutline(x, y)) return BLACK_COLOR;
        if (x == 20 && y == 10) return dark;  // top-right corner
        if (x == 10 && y == 20) return light; // bottom-left corner
        if (x == 20 || y == 20) return dark;
        return light;
    });
}

TEST_F(Drawing, BevelBoxOnTopOfAFilledFaceLeavesTheFace)
{
    // The raised bevel of the toolkit around its face, as every control draws it.
    Paint([](HDC dc) {
        FillBox(dc, FACE_COLOR, box);
        BevelBox(dc, LIGHT_EDGE, DARK_EDGE, box);
    });
    ExpectPicture([](int x, int y) -> COLORREF {
        if (OnOutline(x, y)) return (x == 20 || y == 20) && !(x == 10 && y == 20) ? DARK_EDGE : LIGHT_EDGE;
        return (x > 10 && x < 20 && y > 10 && y < 20) ? FACE_COLOR : BLACK_COLOR;
    });
}

} // namespace
