// level_format_test.cpp -- the level file's byte layout as the tools read and write it.
#include <gtest/gtest.h>

#include "common/level_format.h"

using namespace qmtools;

TEST(LevelFormat, HeightsAreLittleEndianRowMajor)
{
    Heights heights{};
    // Index 0 holds the first cell, and its bytes come out low byte first, so 0x1234 becomes 0x34
    // and then 0x12.
    heights[CellIndex(0, 0)] = 0x1234;
    heights[CellIndex(1, 2)] = 0xABCD;     // offset 2 * (128 + 2)
    heights[CellIndex(127, 127)] = 0x0500; // the last two bytes of the heights
    const std::vector<std::uint8_t> bytes = EncodeHeights(heights);
    // 128 x 128 cells of two bytes each make 32,768 bytes.
    ASSERT_EQ(bytes.size(), 32768u);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    // Cell (1, 2) is index 130, so its low byte sits at offset 260 and its high byte at 261.
    EXPECT_EQ(bytes[260], 0xCD);
    EXPECT_EQ(bytes[261], 0xAB);
    // Cell (127, 127) is index 16383, the last one, at bytes 32766 and 32767.
    EXPECT_EQ(bytes[32766], 0x00);
    EXPECT_EQ(bytes[32767], 0x05);
    EXPECT_EQ(DecodeHeights(bytes), heights);
}

TEST(LevelFormat, CellIndexWrapsLikeTheEditor)
{
    struct Case {
        int row, column;
        std::size_t index;
    };
    // Row and column each wrap modulo 128, negatives included: -129 becomes 127 and 300 becomes
    // 44, which gives 127 * 128 + 44.
    for (const Case& c : {Case{-1, 128, 127 * 128}, Case{0, -1, 127}, Case{-129, 300, 127 * 128 + 44},
                          Case{128, 128, 0}, Case{5, 7, 5 * 128 + 7}}) {
        EXPECT_EQ(CellIndex(c.row, c.column), c.index) << c.row << "," << c.column;
    }
}

TEST(LevelFormat, DecodeReadsOnlyTheHeightsAndZeroPadsAShortFile)
{
    // Ten bytes: five heights; five bytes: two heights and the low byte of a third.
    std::vector<std::uint8_t> ten = {1, 0, 2, 0, 3, 0, 4, 1, 0xFF, 0xFF};
    Heights h = DecodeHeights(ten);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[3], 0x0104);
    EXPECT_EQ(h[4], 0xFFFF);
    EXPECT_EQ(h[5], 0);
    EXPECT_EQ(h[kCells - 1], 0);

    h = DecodeHeights(std::vector<std::uint8_t>{9, 0, 8, 0, 0x77});
    EXPECT_EQ(h[2], 0x77); // the half-read height keeps its low byte
    EXPECT_EQ(h[3], 0);

    std::vector<std::uint8_t> longer(32768 + 10, 0);
    longer[32766] = 0x22;
    longer[32768] = 0x99; // past the heights: ignored
    h = DecodeHeights(longer);
    // Bytes 32766 and 32767 give the last cell 0x22 with a zero high byte; the 0x99 beyond them
    // changes nothing.
    EXPECT_EQ(h[kCells - 1], 0x22);
}

TEST(LevelFormat, ReplaceHeightsKeepsTheTailAndCutsNothingElse)
{
    Heights heights{};
    heights[0] = 0x0201;
    struct Case {
        std::size_t oldSize;
        std::size_t newSize;
    };
    // Files shorter than the heights grow to exactly 32,768 bytes; longer ones keep their length.
    for (const Case& c : {Case{0, 32768}, Case{10, 32768}, Case{32768, 32768}, Case{32768 + 5, 32768 + 5}}) {
        std::vector<std::uint8_t> old(c.oldSize);
        // Each byte differs from its neighbours, so a tail shifted by even one byte fails the
        // comparison below.
        for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 13 + 1);
        const std::vector<std::uint8_t> out = ReplaceHeights(old, heights);
        ASSERT_EQ(out.size(), c.newSize) << "old size " << c.oldSize;
        EXPECT_EQ(out[0], 0x01);
        EXPECT_EQ(out[1], 0x02);
        EXPECT_EQ(out[2], 0x00);
        for (std::size_t i = 32768; i < out.size(); ++i) EXPECT_EQ(out[i], old[i]) << "byte " << i;
    }
}
