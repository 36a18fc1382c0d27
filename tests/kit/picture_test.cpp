// picture_test.cpp -- pictures through PNG and back, crops and where pixels lie
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <string>

using namespace qmtest;

namespace {

// Each channel grows with position, so every pixel is distinct, and at the sizes used here no
// channel goes past 255, e.g. the last pixel of 33 x 17 is RGB(224, 176, 144).
Image Gradient(int w, int h)
{
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixel(x, y, RGB(x * 7, y * 11, (x + y) * 3));
    return image;
}

} // namespace

TEST(Picture, PngKeepsEveryPixelAndReadsAsEightBitRgb)
{
    // The process id keeps parallel test runs from writing the same file.
    const std::string path = testing::TempDir() + "kit_picture_" + std::to_string(getpid()) + ".png";
    const Image written = Gradient(33, 17);
    ASSERT_TRUE(WritePng(path, written));
    EXPECT_TRUE(IsRgb8Png(path));
    const Image read = ReadPng(path);
    EXPECT_EQ(read.width, 33);
    EXPECT_EQ(read.height, 17);
    EXPECT_EQ(read.rgb, written.rgb);
    EXPECT_EQ(read.Pixel(32, 16), RGB(32 * 7, 16 * 11, 48 * 3));
    // Column 33 equals the width, so it lies just outside.
    EXPECT_EQ(read.Pixel(33, 0), CLR_INVALID) << "outside the picture";

    // Overwrites the same path with bytes that are not a PNG.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
    EXPECT_TRUE(ReadPng(path).Empty());
    EXPECT_FALSE(IsRgb8Png(path));
    remove(path.c_str());
    EXPECT_TRUE(ReadPng(path).Empty()) << "no file";
    EXPECT_FALSE(WritePng(path, Image())) << "no picture to write";
}

TEST(Picture, CropClipsAndCountsAndFindsInsideTheRectangle)
{
    const Image image = Gradient(20, 10);
    // The rectangle's right and bottom are exclusive, so a 20 x 10 image leaves columns 15..19 and
    // rows 5..9.
    const Image part = Crop(image, RECT{15, 5, 30, 20}); // clipped to (15, 5) - (20, 10)
    ASSERT_EQ(part.width, 5);
    ASSERT_EQ(part.height, 5);
    EXPECT_EQ(part.Pixel(0, 0), image.Pixel(15, 5));
    EXPECT_EQ(part.Pixel(4, 4), image.Pixel(19, 9));
    EXPECT_TRUE(Crop(image, RECT{25, 0, 30, 5}).Empty());

    Image marked = image;
    // The mark at (18, 1) falls outside the 10 x 10 rectangle below, so only two are counted
    // there.
    for (POINT p : {POINT{3, 2}, POINT{8, 6}, POINT{18, 1}}) marked.SetPixel(p.x, p.y, RGB(255, 0, 255));
    EXPECT_EQ(CountColour(marked, RECT{0, 0, 10, 10}, RGB(255, 0, 255)), 2);
    EXPECT_EQ(CountDifferent(image, marked, marked.Bounds()), 3);
    // The box's right and bottom are the last marked coordinates, 8 and 6, not one past them.
    const PixelBox box = FindPixels(marked, RECT{0, 0, 10, 10}, [](COLORREF c) { return c == RGB(255, 0, 255); });
    EXPECT_EQ(box.count, 2);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);
    EXPECT_TRUE(FindPixels(marked, RECT{10, 5, 20, 10}, [](COLORREF c) { return c == RGB(255, 0, 255); }).Empty());
}
