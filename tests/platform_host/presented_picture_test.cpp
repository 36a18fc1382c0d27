// presented_picture_test.cpp -- the last presented picture and the rows a present changed
#include "host/presented_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using w32::host::PresentedPicture;
using w32::host::RowBand;

std::vector<std::pair<int, int>> Bands(const PresentedPicture& p)
{
    std::vector<std::pair<int, int>> out;
    for (const RowBand& b : p.Changed()) out.emplace_back(b.first, b.end);
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

TEST(PresentedPicture, FindsTheBandsOfChangedRows)
{
    // A 4 x 10 picture inside a pitch of 6: the two pixels past each row are
    // not the picture's and never count.
    const int w = 4, h = 10, pitch = 6;
    std::vector<uint16_t> frame(pitch * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame[y * pitch + x] = (uint16_t)(y * 16 + x);
    PresentedPicture picture;
    picture.Take(frame.data(), pitch, w, h);
    EXPECT_EQ(Bands(picture), (Pairs{{0, 10}})) << "a first picture changes every row";
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Row(3)[2], 3 * 16 + 2);

    picture.Take(frame.data(), pitch, w, h);
    EXPECT_EQ(Bands(picture), Pairs{}) << "the same picture again";

    frame[2 * pitch + 3] ^= 1; // last pixel of row 2
    frame[3 * pitch] ^= 1;     // first pixel of row 3
    frame[7 * pitch + 1] ^= 1;
    frame[9 * pitch + 0] ^= 1;
    frame[5 * pitch + 4] ^= 1; // outside the picture
    const uint64_t serial = picture.Serial();
    picture.Take(frame.data(), pitch, w, h);
    EXPECT_EQ(Bands(picture), (Pairs{{2, 4}, {7, 8}, {9, 10}}));
    EXPECT_EQ(picture.Serial(), serial + 1);
    EXPECT_EQ(picture.Row(3)[0], frame[3 * pitch]) << "the kept picture has the new rows";

    picture.Take(frame.data(), pitch, w, h - 1);
    EXPECT_EQ(Bands(picture), (Pairs{{0, 9}})) << "a new size changes every row";
}

} // namespace
