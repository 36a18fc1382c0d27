// smooth_rows_test.cpp -- the smooth (bilinear) scaling of the window at a size that is no whole scale
#include "host/smooth_rows.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <vector>

namespace {

using w32::host::BlendAcross;
using w32::host::BlendDown;
using w32::host::BlendPixel;
using w32::host::SmoothTap;
using w32::host::SmoothTaps;

std::vector<SmoothTap> Taps(int picture, int placed)
{
    std::vector<SmoothTap> taps;
    SmoothTaps(picture, placed, &taps);
    return taps;
}

TEST(SmoothRows, TapsSampleBetweenTheTwoPixelsAroundEachCentre)
{
    // 2 over 4: centres at -0.25, 0.25, 0.75, 1.25 of the picture; the
    // outer ones clamp to the edge pixels.
    const std::vector<SmoothTap> t = Taps(2, 4);
    const SmoothTap twoOverFour[] = {{0, 0}, {0, 64}, {0, 192}, {1, 0}};
    ASSERT_EQ(t.size(), 4u);
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(t[d].first, twoOverFour[d].first) << d;
        EXPECT_EQ(t[d].weight, twoOverFour[d].weight) << d;
    }

    // Any size: the tap is the centre's position to a 256th, inside the picture.
    const struct {
        int picture, placed;
    } sizes[] = {{640, 1000}, {480, 700}, {640, 1400}, {480, 1050}, {640, 500}, {5, 5}, {3, 7}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.picture << " over " << s.placed);
        const std::vector<SmoothTap> taps = Taps(s.picture, s.placed);
        ASSERT_EQ((int)taps.size(), s.placed);
        for (int d = 0; d < s.placed; ++d) {
            const double centre = std::clamp((d + 0.5) * s.picture / s.placed - 0.5, 0.0, (double)(s.picture - 1));
            const double tapped = taps[d].first + taps[d].weight / 256.0;
            ASSERT_NEAR(tapped, centre, 1 / 256.0) << d;
            ASSERT_GE(taps[d].first, 0) << d;
            ASSERT_LT(taps[d].Last(), s.picture) << d;
        }
    }
    // 1:1 reads each pixel alone.
    for (const SmoothTap& tap : Taps(5, 5)) EXPECT_EQ(tap.weight, 0);
}

TEST(SmoothRows, EachChannelBlendsRoundedAndAlone)
{
    // Channel pairs spread over the range, each byte of the word its own channel.
    const uint32_t values[] = {0x00000000, 0xFFFFFFFF, 0x00FF00FF, 0xFF00FF00, 0x12345678, 0x80808080, 0x7F01FE80};
    for (uint32_t a : values)
        for (uint32_t b : values)
            for (int w : {0, 1, 64, 127, 128, 200, 255, 256}) {
                const uint32_t got = BlendPixel(a, b, w);
                for (int shift = 0; shift < 32; shift += 8) {
                    const double ca = (a >> shift) & 255, cb = (b >> shift) & 255;
                    const int want = (int)floor(ca + (cb - ca) * w / 256.0 + 0.5);
                    ASSERT_NEAR((int)((got >> shift) & 255), want, 1)
                        << std::hex << a << " " << b << std::dec << " weight " << w << " byte " << shift / 8;
                }
            }
    EXPECT_EQ(BlendPixel(0x000000, 0xFFFFFF, 128), 0x808080u);
    EXPECT_EQ(BlendPixel(0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
    EXPECT_EQ(BlendPixel(0x12345678, 0x9ABCDEF0, 256), 0x9ABCDEF0u);
}

TEST(SmoothRows, RowsBlendDownAsThePixelRuleDoesAtEveryLengthAndWeight)
{
    std::vector<uint32_t> top(37), bottom(37);
    for (size_t i = 0; i < top.size(); ++i) {
        top[i] = (uint32_t)(i * 2654435761u);
        bottom[i] = (uint32_t)((i + 11) * 40503u * 2654435761u);
    }
    for (int weight : {0, 1, 2, 127, 128, 129, 200, 255, 256})
        for (int start = 0; start < 4; ++start)
            for (int count = 0; count <= 33; ++count) {
                std::vector<uint32_t> row(count + 1, 0xDEADBEEF);
                BlendDown(top.data() + start, bottom.data() + start, weight, row.data(), count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(row[i], BlendPixel(top[start + i], bottom[start + i], weight))
                        << "weight " << weight << " start " << start << " pixel " << i;
                ASSERT_EQ(row[count], 0xDEADBEEF) << "written past the row";
            }
}

TEST(SmoothRows, RowsBlendAcrossAsThePixelRuleDoesAtEveryLength)
{
    // The taps of several scales, read at every offset and length: each
    // window pixel as BlendPixel makes it from its two picture pixels.
    std::vector<uint32_t> src(41);
    for (size_t i = 0; i < src.size(); ++i) src[i] = (uint32_t)((i + 3) * 2654435761u);
    for (int placed : {7, 41, 60, 97}) {
        const std::vector<SmoothTap> taps = Taps((int)src.size(), placed);
        for (int start = 0; start < 4; ++start)
            for (int count = 0; start + count <= placed && count <= 37; ++count) {
                std::vector<uint32_t> row(count + 1, 0xDEADBEEF);
                BlendAcross(src.data(), taps.data() + start, row.data(), count);
                for (int i = 0; i < count; ++i) {
                    const SmoothTap t = taps[start + i];
                    ASSERT_EQ(row[i], BlendPixel(src[t.first], src[t.Last()], t.weight))
                        << placed << " start " << start << " pixel " << i;
                }
                ASSERT_EQ(row[count], 0xDEADBEEF) << "written past the row";
            }
    }
}

TEST(SmoothRows, ACheckerOfTwoByTwoOverThreeByThreeGreysItsMiddle)
{
    // Black and white, crossed: the window's middle row and column fall
    // halfway between the picture's pixels, its corners on them.
    const uint32_t B = 0x000000, W = 0xFFFFFF, G = 0x808080;
    const uint32_t picture[2][2] = {{B, W}, {W, B}};
    const std::vector<SmoothTap> taps = Taps(2, 3);
    uint32_t across[2][3], shown[3][3];
    for (int y = 0; y < 2; ++y) BlendAcross(picture[y], taps.data(), across[y], 3);
    for (int y = 0; y < 3; ++y) {
        const SmoothTap t = taps[y];
        BlendDown(across[t.first], across[t.Last()], t.weight, shown[y], 3);
    }
    const uint32_t expected[3][3] = {{B, G, W}, {G, G, G}, {W, G, B}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(shown[y][x], expected[y][x]) << x << "," << y;
}

} // namespace
