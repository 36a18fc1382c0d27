// dib_test.cpp -- StretchDIBits: a 32-bit top-down bitmap copied and scaled to the nearest pixel, cut to the surface
#include "gdi_fixture.h"

#include <wingdi.h>

#include <vector>

namespace {

// A bitmap of `width` x `height` 0x00RRGGBB pixels, rows from the top down.
struct Bitmap {
    BITMAPINFO info{};
    std::vector<uint32_t> bits;
    Bitmap(int width, int height, std::vector<uint32_t> pixels) : bits(std::move(pixels))
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
    }
};

constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, GREY = (16 << 11) | (32 << 5) | 16;

} // namespace

TEST_F(GdiTest, StretchDIBitsCopiesAndScalesToTheNearestPixel)
{
    // Red, green / blue, grey (0x808080: the high bits of each channel).
    Bitmap b(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080});
    EXPECT_EQ(2, StretchDIBits(dc, 3, 4, 2, 2, 0, 0, 2, 2, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(RED, Px(3, 4));
    EXPECT_EQ(GREEN, Px(4, 4));
    EXPECT_EQ(BLUE, Px(3, 5));
    EXPECT_EQ(GREY, Px(4, 5));
    EXPECT_EQ(4, Inked());

    // Twice the size: each source pixel covers two by two.
    EXPECT_EQ(2, StretchDIBits(dc, 10, 10, 4, 4, 0, 0, 2, 2, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint16_t want = y < 2 ? (x < 2 ? RED : GREEN) : (x < 2 ? BLUE : GREY);
            EXPECT_EQ(want, Px(10 + x, 10 + y)) << x << "," << y;
        }
    EXPECT_EQ(4 + 16, Inked());

    // A part of the bitmap: its right column only, stretched over three rows.
    EXPECT_EQ(2, StretchDIBits(dc, 20, 2, 1, 3, 1, 0, 1, 2, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(GREEN, Px(20, 2));
    EXPECT_EQ(GREEN, Px(20, 3));
    EXPECT_EQ(GREY, Px(20, 4));
}

TEST_F(GdiTest, StretchDIBitsIsCutToTheSurfaceAndRefusesWhatItDoesNotDo)
{
    std::vector<uint32_t> white(16, 0xFFFFFF);
    Bitmap b(4, 4, white);
    // Over the bottom-right and the top-left corners: only the pixels on the surface.
    EXPECT_NE(0, StretchDIBits(dc, kWidth - 2, kHeight - 1, 4, 4, 0, 0, 4, 4, b.bits.data(), &b.info, DIB_RGB_COLORS,
                               SRCCOPY));
    EXPECT_NE(0, StretchDIBits(dc, -3, -3, 4, 4, 0, 0, 4, 4, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(2 + 1, Inked());
    EXPECT_EQ(0xFFFF, Px(0, 0));
    EXPECT_EQ(0xFFFF, Px(kWidth - 1, kHeight - 1));

    const int before = Inked();
    struct Case {
        const char* what;
        void (*spoil)(Bitmap&);
    };
    const Case cases[] = {
        {"rows from the bottom up", [](Bitmap& m) { m.info.bmiHeader.biHeight = 4; }},
        {"24 bits a pixel", [](Bitmap& m) { m.info.bmiHeader.biBitCount = 24; }},
        {"compressed", [](Bitmap& m) { m.info.bmiHeader.biCompression = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap spoilt(4, 4, white);
        c.spoil(spoilt);
        EXPECT_EQ(
            0, StretchDIBits(dc, 10, 10, 4, 4, 0, 0, 4, 4, spoilt.bits.data(), &spoilt.info, DIB_RGB_COLORS, SRCCOPY));
    }
    EXPECT_EQ(0, StretchDIBits(dc, 10, 10, 4, 4, 0, 0, 4, 4, b.bits.data(), &b.info, DIB_RGB_COLORS, 0x00EE0086));
    EXPECT_EQ(0, StretchDIBits(dc, 10, 10, -4, 4, 0, 0, 4, 4, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(0, StretchDIBits(nullptr, 10, 10, 4, 4, 0, 0, 4, 4, b.bits.data(), &b.info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(before, Inked()) << "a refused call draws nothing";
}
