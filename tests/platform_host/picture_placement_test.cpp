// picture_placement_test.cpp -- where the picture lands in the window and which pixel each window pixel shows
#include "host/picture_placement.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using w32::host::Placement;
using w32::host::PlacePicture;
using w32::host::ShownPixel;
using w32::host::ShownStart;

TEST(PicturePlacement, FillsTheWindowOrKeepsTheAspectCentred)
{
    struct Case {
        int pw, ph, ww, wh;
        bool keepAspect;
        int x, y, w, h;
    } cases[] = {
        {640, 480, 640, 480, false, 0, 0, 640, 480},   // the usual window: 1:1
        {640, 480, 641, 479, false, 0, 0, 641, 479},   // a window not yet at its size: stretched
        {640, 480, 1024, 768, true, 0, 0, 1024, 768},  // same shape
        {640, 400, 1024, 768, true, 0, 64, 1024, 640}, // wider: bars above and below
        {640, 480, 1280, 1024, true, 0, 32, 1280, 960},
        {800, 600, 1920, 1080, true, 240, 0, 1440, 1080}, // narrower: bars left and right
        {1024, 768, 800, 600, true, 0, 0, 800, 600},      // smaller than the picture
        {640, 480, 1366, 768, true, 171, 0, 1024, 768},   // odd bar: the extra pixel goes right
        {640, 480, 0, 768, true, 0, 0, 0, 0},             // nothing to show in
        {0, 480, 1024, 768, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh);
        const Placement p = PlacePicture(c.pw, c.ph, c.ww, c.wh, c.keepAspect);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
    }
}

TEST(PicturePlacement, ThreePixelsOverFiveShowTheNearestToEachCentre)
{
    // Window centres 0.5 ... 4.5 fall at 0.3, 0.9, 1.5, 2.1, 2.7 of the picture.
    const int expected[] = {0, 0, 1, 2, 2};
    for (int d = 0; d < 5; ++d) EXPECT_EQ(ShownPixel(d, 3, 5), expected[d]) << d;
    // Picture pixel 1 is shown at window pixel 2 only; 2 from 3 on.
    EXPECT_EQ(ShownStart(0, 3, 5), 0);
    EXPECT_EQ(ShownStart(1, 3, 5), 2);
    EXPECT_EQ(ShownStart(2, 3, 5), 3);
    EXPECT_EQ(ShownStart(3, 3, 5), 5);
}

TEST(PicturePlacement, ShownPixelsAndTheirRunsAgreeWithTheCentreRule)
{
    const struct {
        int picture, placed;
    } sizes[] = {{480, 768}, {400, 640}, {640, 1024}, {600, 1080}, {480, 960}, {768, 960}, {768, 600}, {7, 7}, {5, 3}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.picture << " over " << s.placed);
        EXPECT_EQ(ShownStart(s.picture, s.picture, s.placed), s.placed);
        for (int d = -3; d < s.placed + 3; ++d) {
            const int p = ShownPixel(d, s.picture, s.placed);
            ASSERT_EQ(p, (int)floor((d + 0.5) * s.picture / s.placed)) << d;
            if (d < 0 || d >= s.placed) continue;
            // The window pixel lies in the run that shows its picture pixel.
            ASSERT_LE(ShownStart(p, s.picture, s.placed), d) << d;
            ASSERT_GT(ShownStart(p + 1, s.picture, s.placed), d) << d;
        }
    }
}

TEST(PicturePlacement, ThePointerMapsToThePixelShownUnderItAndBack)
{
    const Placement placements[] = {PlacePicture(640, 480, 1024, 768, true), PlacePicture(640, 400, 1024, 768, true),
                                    PlacePicture(800, 600, 1920, 1080, true), PlacePicture(640, 480, 640, 480, false)};
    for (const Placement& p : placements) {
        SCOPED_TRACE(testing::Message() << p.pictureWidth << "x" << p.pictureHeight << " at " << p.x << "," << p.y);
        for (int px = 0; px < p.pictureWidth; ++px) {
            const int wx = p.WindowX(px);
            ASSERT_GE(wx, p.x);
            ASSERT_LT(wx, p.x + p.width);
            ASSERT_EQ(p.PictureX(wx), px);
        }
        for (int py = 0; py < p.pictureHeight; ++py) ASSERT_EQ(p.PictureY(p.WindowY(py)), py);
        // The bars lie outside the picture.
        if (p.x > 0) {
            EXPECT_LT(p.PictureX(p.x - 1), 0);
            EXPECT_GE(p.PictureX(p.x + p.width), p.pictureWidth);
        }
        if (p.y > 0) {
            EXPECT_LT(p.PictureY(p.y - 1), 0);
            EXPECT_GE(p.PictureY(p.y + p.height), p.pictureHeight);
        }
    }
}

} // namespace
