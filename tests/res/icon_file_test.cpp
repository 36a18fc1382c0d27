// icon_file_test.cpp -- quenmoor.ico holds the three images of resource 101, and
// they are the same artwork as the pixels the Linux build registers
#include "res/quenmoor_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

std::vector<uint8_t> ReadIconFile()
{
    std::ifstream in(QM_ICON_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return b.at(at) | b.at(at + 1) << 8;
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

struct Image {
    int bits = 0;
    int declaredColours = 0;       // the directory entry's colour count
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::vector<uint32_t> argb;    // 32 x 32, top row first; alpha from the mask
};

// Decodes one directory entry the way Windows reads an icon image: a
// BITMAPINFOHEADER of double height, the palette, the colour rows and then
// the 1-bit mask, both bottom-up with rows padded to 4 bytes.
Image Decode(const std::vector<uint8_t>& file, int entry)
{
    const size_t dir = 6 + 16 * entry;
    Image image;
    EXPECT_EQ(file.at(dir), 32);
    EXPECT_EQ(file.at(dir + 1), 32);
    image.declaredColours = file.at(dir + 2);
    image.bits = U16(file, dir + 6);
    const size_t size = U32(file, dir + 8), at = U32(file, dir + 12);
    EXPECT_LE(at + size, file.size());

    EXPECT_EQ(U32(file, at), 40u);     // header size
    EXPECT_EQ(U32(file, at + 4), 32u); // width
    EXPECT_EQ(U32(file, at + 8), 64u); // height: colour rows and mask rows
    EXPECT_EQ(U16(file, at + 14), uint32_t(image.bits));
    EXPECT_EQ(U32(file, at + 16), 0u); // uncompressed
    const int paletteSize = image.bits <= 8 ? 1 << image.bits : 0;
    size_t p = at + 40;
    for (int i = 0; i < paletteSize; ++i, p += 4)
        image.palette.push_back(file.at(p + 2) << 16 | file.at(p + 1) << 8 | file.at(p));

    const size_t colourStride = (32 * image.bits + 31) / 32 * 4;
    const size_t maskAt = p + colourStride * 32;
    EXPECT_EQ(maskAt + 4 * 32, at + size) << "the image's size covers colour rows and mask exactly";
    image.argb.resize(32 * 32);
    for (int y = 0; y < 32; ++y) {
        const size_t row = p + colourStride * (31 - y), maskRow = maskAt + 4 * (31 - y);
        for (int x = 0; x < 32; ++x) {
            uint32_t rgb = 0;
            if (image.bits == 24) {
                rgb = file.at(row + 3 * x + 2) << 16 | file.at(row + 3 * x + 1) << 8 | file.at(row + 3 * x);
            } else {
                const int index = image.bits == 8 ? file.at(row + x) : (file.at(row + x / 2) >> (x % 2 ? 0 : 4)) & 15;
                rgb = image.palette.at(index);
            }
            const bool transparent = file.at(maskRow + x / 8) & (0x80 >> (x % 8));
            image.argb[y * 32 + x] = transparent ? 0 : 0xFF000000 | rgb;
        }
    }
    return image;
}

TEST(IconFile, HoldsSixteenColourTwoHundredFiftySixColourAndTrueColourImages)
{
    const std::vector<uint8_t> file = ReadIconFile();
    ASSERT_GT(file.size(), 6u) << QM_ICON_FILE;
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u); // an icon, not a cursor
    ASSERT_EQ(U16(file, 4), 3u);

    std::map<int, int> entryOfDepth;
    for (int i = 0; i < 3; ++i) entryOfDepth[U16(file, 6 + 16 * i + 6)] = i;
    ASSERT_EQ(entryOfDepth.size(), 3u);
    ASSERT_TRUE(entryOfDepth.count(4) && entryOfDepth.count(8) && entryOfDepth.count(24));
    EXPECT_EQ(file.at(6 + 16 * entryOfDepth[4] + 2), 16) << "a 16-colour image declares 16 colours";
}

// Every depth shows the same picture: the same transparent outline, the true
// colour image and the 256-colour image exactly the registered pixels, and the
// 16-colour image each pixel in the palette colour closest to the original.
TEST(IconFile, EveryDepthIsTheRegisteredArtwork)
{
    const std::vector<uint8_t> file = ReadIconFile();
    ASSERT_GT(file.size(), 6u) << QM_ICON_FILE;
    for (int entry = 0; entry < 3; ++entry) {
        const Image image = Decode(file, entry);
        SCOPED_TRACE(image.bits);
        int opaque = 0;
        for (int i = 0; i < 32 * 32; ++i) {
            const uint32_t want = kQuenmoorIcon[i], got = image.argb[i];
            ASSERT_EQ(got >> 24, want >> 24) << "mask differs at " << i % 32 << "," << i / 32;
            if (!(want >> 24)) continue;
            ++opaque;
            if (image.bits != 4) {
                ASSERT_EQ(got, want) << "colour differs at " << i % 32 << "," << i / 32;
                continue;
            }
            auto distance = [want](uint32_t c) {
                int d = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int a = (want >> shift) & 255, b = (c >> shift) & 255;
                    d += (a - b) * (a - b);
                }
                return d;
            };
            for (uint32_t c : image.palette)
                ASSERT_LE(distance(got & 0xFFFFFF), distance(c))
                    << "not the closest colour at " << i % 32 << "," << i / 32;
        }
        EXPECT_GT(opaque, 32 * 32 * 9 / 10) << "the tile fills the icon but its rounded corners";
    }
}

TEST(IconPixels, TopRowsAreSkyAndBottomRowsAreWaterOrLand)
{
    // Guards the orientation of the registered pixels: the sky is at the top.
    const uint32_t sky = kQuenmoorIcon[3 * 32 + 3], bottom = kQuenmoorIcon[29 * 32 + 3];
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "the sky is blue";
    EXPECT_NE(sky, bottom);
    EXPECT_EQ(kQuenmoorIcon[0], 0u) << "the rounded corner is transparent";
}

} // namespace
