// picture_placement_test.cpp -- where the picture lands in the window and which pixel each window pixel shows
#include "host/picture_placement.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using w32::host::ClientView;
using w32::host::Placement;
using w32::host::PlacePicture;
using w32::host::ShownPixel;
using w32::host::ShownStart;
using w32::host::ViewAxis;
using w32::host::ViewOf;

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
    const Placement placements[] = {PlacePicture(640, 480, 1024, 768, true),  PlacePicture(640, 400, 1024, 768, true),
                                    PlacePicture(800, 600, 1920, 1080, true), PlacePicture(640, 480, 640, 480, false),
                                    PlacePicture(640, 480, 1000, 700, true),  PlacePicture(640, 480, 500, 400, true)};
    for (const Placement& p : placements) {
        SCOPED_TRACE(testing::Message() << p.pictureWidth << "x" << p.pictureHeight << " at " << p.x << "," << p.y
                                        << " " << p.width << "x" << p.height);
        const ClientView view = ViewOf(p, p.x * 2 + p.width, p.y * 2 + p.height, p.x * 2 + p.width, p.y * 2 + p.height);
        for (const ViewAxis& axis : {view.x, view.y}) {
            const bool reduced = axis.placed < axis.picture;
            for (int v = -3; v < axis.picture + 3; ++v) {
                // FirstUnit is the least unit that reaches v.
                const int first = axis.FirstUnit(v);
                ASSERT_GE(axis.PictureAt(first), v) << v;
                ASSERT_LT(axis.PictureAt(first - 1), v) << v;
                if (v < 0 || v >= axis.picture || reduced) continue;
                // Every picture pixel of an enlarged picture is shown, and the
                // unit over it maps back to it, inside the placed picture.
                const int over = axis.UnitOver(v);
                ASSERT_EQ(axis.PictureAt(over), v);
                ASSERT_GE(over, axis.offset);
                ASSERT_LT(over, axis.offset + axis.placed);
            }
            // The bars lie outside the picture.
            EXPECT_LT(axis.PictureAt(axis.offset - 1), 0);
            EXPECT_GE(axis.PictureAt(axis.offset + axis.placed), axis.picture);
        }
    }
}

TEST(PicturePlacement, AWindowAtAWholeScaleShowsEachPixelAsASquareAndTheEdgesMapExactly)
{
    // 640 x 480 at scale s: unit u over program pixel floor(u / s), outside
    // the window too; the edge bands 0 ... 6 and 634 ... 640 begin and end
    // at whole multiples of s.
    for (int s : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        const Placement p = PlacePicture(640, 480, 640 * s, 480 * s, true);
        EXPECT_TRUE(p.WholeScale());
        const ClientView view = ViewOf(p, 640 * s, 480 * s, 640 * s, 480 * s);
        for (int u = -2 * s; u < 642 * s; ++u) {
            const int expected = u >= 0 ? u / s : -((-u + s - 1) / s);
            ASSERT_EQ(view.x.PictureAt(u), expected) << u;
        }
        EXPECT_EQ(view.x.PictureAt(7 * s - 1), 6);
        EXPECT_EQ(view.x.PictureAt(7 * s), 7);
        EXPECT_EQ(view.x.PictureAt(634 * s - 1), 633);
        EXPECT_EQ(view.x.PictureAt(634 * s), 634);
        EXPECT_EQ(view.x.PictureAt(641 * s - 1), 640); // the right band's last value, one beyond the picture
        EXPECT_EQ(view.y.PictureAt(-1), -1);
        // Confined to the program's (10, 20) ... (30, 40): units 10s ... 30s - 1.
        EXPECT_EQ(view.x.FirstUnit(10), 10 * s);
        EXPECT_EQ(view.x.FirstUnit(30), 30 * s);
        EXPECT_EQ(view.y.FirstUnit(20), 20 * s);
        // A warp lands on the middle of the pixel's square.
        EXPECT_EQ(view.x.UnitOver(100), 100 * s + s / 2);
    }
}

TEST(PicturePlacement, UnitsOfAHighDensityDisplayMapThroughItsPixels)
{
    // Two pixels a unit, 640 x 480 at scale 3 (1920 x 1440 pixels, 960 x 720
    // units): unit u is sampled at its centre, pixel 2u + 1, which shows
    // program pixel floor((2u + 1.5) / 3).
    const Placement p = PlacePicture(640, 480, 1920, 1440, true);
    const ClientView view = ViewOf(p, 960, 720, 1920, 1440);
    const struct {
        int unit, pixel;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {959, 639}, {960, 640}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(view.x.PictureAt(c.unit), c.pixel) << c.unit;
    EXPECT_EQ(view.x.FirstUnit(2), 3);
    EXPECT_EQ(view.x.PictureAt(view.x.UnitOver(320)), 320);
}

TEST(PicturePlacement, WholeScales)
{
    const struct {
        int pw, ph, ww, wh;
        bool whole;
    } cases[] = {
        {640, 480, 640, 480, true},   {640, 480, 1280, 960, true}, {640, 480, 1280, 1024, true}, // bars above and below
        {640, 480, 1000, 700, false}, {640, 480, 320, 240, false}, {640, 400, 1024, 768, false},
        {640, 480, 2560, 1920, true}, {640, 480, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePicture(c.pw, c.ph, c.ww, c.wh, true).WholeScale(), c.whole) << c.ww << "x" << c.wh;
}

} // namespace
