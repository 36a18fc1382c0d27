// widen_rows_test.cpp -- RGB565 rows widened to 32-bit window pixels, and gathered rows
#include "host/widen_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using w32::host::GatherRow;
using w32::host::Rgb32Layout;
using w32::host::WidenPixel;
using w32::host::WidenRow;

// XRGB layout for the cases below: red shifted to bit 16, green to bit 8, blue to bit 0, fourth
// field zero.
const Rgb32Layout kXrgb{16, 8, 0, 0};

// Each channel is widened by copying its top bits into the freed low bits: 5-bit red 1 becomes 8
// (1<<3 | 1>>2), 6-bit green 1 becomes 4, so 0x0821 gives 0x080408.
TEST(WidenRows, ChannelsWidenByBitReplication)
{
    const struct {
        uint16_t pixel;
        uint32_t xrgb;
    } cases[] = {
        {0x0000, 0x000000}, {0xFFFF, 0xFFFFFF}, {0xF800, 0xFF0000},
        {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0x0821, 0x080408}, // the lowest level of each channel
        {0x2184, 0x213021}, // 4, 12, 4: replication gives 33, 48, 33 (a plain shift 32, 48, 32)
        {0x8410, 0x848284}, // the middle grey
    };
    for (const auto& c : cases) EXPECT_EQ(WidenPixel(c.pixel, kXrgb), c.xrgb) << std::hex << c.pixel;
}

TEST(WidenRows, RowsMatchThePixelRuleInEveryLayoutAndLength)
{
    // XRGB, blue and red swapped, XRGB with the top byte set, and every channel moved up one byte
    // with the low byte set.
    const Rgb32Layout layouts[] = {kXrgb, {0, 8, 16, 0}, {16, 8, 0, 0xFF000000u}, {24, 16, 8, 0xFFu}};
    std::vector<uint16_t> all(65536 + 7);
    // 40503 is odd, so multiplying by it permutes 16-bit values: the first 65536 entries hold
    // every pixel once, and the 7 extra wrap around.
    for (size_t i = 0; i < all.size(); ++i) all[i] = (uint16_t)(i * 40503u);
    for (const Rgb32Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.redShift << "/" << layout.greenShift << "/" << layout.blueShift);
        // Every value, then short rows starting off any alignment (the step's tail).
        std::vector<uint32_t> out(all.size() + 1, 0xDEADBEEF);
        WidenRow(all.data(), out.data(), (int)all.size(), layout);
        for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(out[i], WidenPixel(all[i], layout)) << i;
        // Starts 0 to 7 and counts 0 to 19 put the row at every offset and leave every length of
        // tail after whole steps.
        for (int start = 0; start < 8; ++start) {
            for (int count = 0; count <= 19; ++count) {
                std::vector<uint32_t> row(count + 1, 0xDEADBEEF);
                WidenRow(all.data() + start, row.data(), count, layout);
                for (int i = 0; i < count; ++i) ASSERT_EQ(row[i], WidenPixel(all[start + i], layout));
                ASSERT_EQ(row[count], 0xDEADBEEF) << "written past the row";
            }
        }
    }
}

TEST(WidenRows, GatherPicksTheListedColumns)
{
    const uint16_t src[] = {10, 11, 12};
    // Repeated columns widen a row by duplication: column 0 twice, 1 once, 2 twice.
    const int columns[] = {0, 0, 1, 2, 2};
    // dst[5] holds 99 and only 5 pixels are gathered, so it must stay 99.
    uint16_t dst[6] = {0, 0, 0, 0, 0, 99};
    GatherRow(src, columns, dst, 5);
    const uint16_t expected[] = {10, 10, 11, 12, 12, 99};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
}

} // namespace
