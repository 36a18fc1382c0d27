// landscape_sessions_test.cpp -- the real editor binary with a level of our own, driven by a session script
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "pixels.h"
#include "test_level.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/session.h"

namespace {

using qmtest::Image;
using qmtest::ReadPng;
using qmtest::RunSession;
using qmtest::Session;

constexpr int STATUS_ROWS = 20;

std::string Describe(const Session& s)
{
    return "exit " + std::to_string(s.exitCode) + (s.timedOut ? " (timed out)" : "") + "\nstderr:\n" + s.errors;
}

using qmtest::PixelBox;

// Where the pixels that `match` accepts lie, above the status line.
PixelBox Find(const Image& image, const std::function<bool(COLORREF)>& match)
{
    return qmtest::FindPixels(image, RECT{0, 0, image.width, image.height - STATUS_ROWS}, match);
}

// Pixels of `match` inside the square of half-size `r` around (cx, cy).
int CountNear(const Image& image, int cx, int cy, int r, const std::function<bool(COLORREF)>& match)
{
    return qmtest::FindPixels(image, RECT{cx - r, cy - r, cx + r + 1, cy + r + 1}, match).count;
}

void KeepForDocs(const Session& s, const char* file, const char* name)
{
    qmtest::KeepForDocs(s.Path(file), std::string("landscape-") + name + ".png");
}

bool LandOrShore(COLORREF c)
{
    return IsLand(c) || IsShore(c);
}

TEST(LandscapeSession, HeldButtonsRaiseAndLowerTheGroundUnderTheOutline)
{
    qmtest::SessionOptions options;
    const std::string level = TestLevelBytes() + std::string("tail bytes stay as they are");
    options.files.push_back({"level.dat", level});
    const Session s = RunSession("win", R"(# water below the middle of the screen
move 320 380
frames 3
screenshot before.png
press left
frames 15
release left
frames 2
screenshot raised.png
press right
frames 40
release right
frames 2
screenshot lowered.png
)",
                                 options);
    ASSERT_EQ(s.exitCode, 0) << Describe(s);
    const Image before = ReadPng(s.Path("before.png"));
    const Image raised = ReadPng(s.Path("raised.png"));
    const Image lowered = ReadPng(s.Path("lowered.png"));
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(raised.width, 640);
    ASSERT_EQ(lowered.width, 640);
    KeepForDocs(s, "raised.png", "session-raised");

    // Before: the red outline sits around the cursor over open water (a ring of some
    // 350 pixels; more than 20 says it is drawn).
    const PixelBox outline = Find(before, IsRed);
    ASSERT_GT(outline.count, 20);
    // The pick may lie up to one unit beside the cursor ray.
    EXPECT_NEAR(outline.CentreX(), 320, 40);
    EXPECT_NEAR(outline.CentreY(), 380, 40);
    EXPECT_EQ(CountNear(before, 320, 380, 40, LandOrShore), 0);
    // The 81 x 81 square around the cursor is sea but for the outline (6 400 pixels).
    EXPECT_GT(CountNear(before, 320, 380, 40, IsWater), 1000);
    // Held left: land with its shore where the water was (5 200 pixels of the square).
    EXPECT_GT(CountNear(raised, 320, 380, 40, LandOrShore), 100);
    // Held right long enough: water again (none left), at least mostly.
    EXPECT_LT(CountNear(lowered, 320, 380, 40, LandOrShore), CountNear(raised, 320, 380, 40, LandOrShore) / 4);
    // Nothing is saved at exit: the file is as it was, tail included.
    EXPECT_EQ(qmtest::ReadFileText(s.Path("level.dat")), level);
}

TEST(LandscapeSession, FlyingMovesAndTurnsTheView)
{
    qmtest::SessionOptions options;
    options.files.push_back({"level.dat", TestLevelBytes()});
    const Session s = RunSession("win", R"(move 320 10
frames 2
screenshot start.png
wheel 3
frames 1
screenshot turned.png
keydown Up
frames 12
keyup Up
frames 1
screenshot forward.png
move 320 476
frames 20
move 320 10
frames 1
screenshot back.png
)",
                                 options);
    ASSERT_EQ(s.exitCode, 0) << Describe(s);
    const Image start = ReadPng(s.Path("start.png"));
    const Image forward = ReadPng(s.Path("forward.png"));
    const Image turned = ReadPng(s.Path("turned.png"));
    const Image back = ReadPng(s.Path("back.png"));
    ASSERT_EQ(start.width, 640);
    ASSERT_EQ(back.width, 640);
    KeepForDocs(s, "start.png", "session-start");
    KeepForDocs(s, "turned.png", "session-turned");

    const PixelBox island0 = Find(start, IsLand);
    const PixelBox island1 = Find(turned, IsLand);
    const PixelBox island2 = Find(forward, IsLand);
    const PixelBox island3 = Find(back, IsLand);
    ASSERT_GT(island0.count, 1000) << "the island ahead, some 59 000 pixels";
    // The wheel turns the camera left: the island ahead moves to the right.
    EXPECT_GT(island1.CentreX(), island0.CentreX() + 20); // 3 notches of 7 degrees: some 55 pixels
    // Flying toward the island brings it nearer: larger, lower on the screen.
    // 12 frames at 0.03 cells/ms: the island doubles (61 000 to 130 000 pixels) and its
    // centre comes down some 120 rows.
    EXPECT_GT(island2.count, island1.count * 5 / 4);
    EXPECT_GT(island2.CentreY(), island1.CentreY() + 10);
    // The bottom band moves backward: the island gets smaller again.
    EXPECT_LT(island3.count, island2.count);
}

// W32_RASTER pins the family of the device's pixel routines for a session:
// ground at 1760 everywhere lies close under the eye and fills the whole
// view, identically whichever family draws it, with no sky showing through.
// A value the layer does not know stops the program.
TEST(LandscapeSession, EveryRasterFamilyDrawsHighGroundWhole)
{
    qmtest::SessionOptions options;
    options.desktop = "640x480";
    options.files.push_back({"level.dat", std::string()});
    for (int i = 0; i < 128 * 128; ++i) options.files.back().second += std::string("\xE0\x06", 2); // 1760
    Image reference;
    for (const char* family : {"scalar", "avx2", "avx512"}) {
        options.environment = {{"W32_RASTER", family}};
        const Session s = RunSession("", "frames 3\nscreenshot shot.png\n", options);
        if (s.exitCode == 2 && s.errors.find("lacks those instructions") != std::string::npos) continue;
        ASSERT_EQ(s.exitCode, 0) << family << "\n" << Describe(s);
        const Image shot = ReadPng(s.Path("shot.png"));
        ASSERT_EQ(shot.width, 640) << family;
        EXPECT_EQ(Find(shot, IsSky).count, 0) << family;
        if (reference.width == 0)
            reference = shot;
        else
            EXPECT_TRUE(shot.rgb == reference.rgb) << family << " draws another picture than scalar";
    }
    EXPECT_EQ(reference.width, 640) << "the scalar reference runs everywhere";

    options.environment = {{"W32_RASTER", "fastest"}};
    const Session bad = RunSession("", "frames 3\n", options);
    EXPECT_EQ(bad.exitCode, 2) << Describe(bad);
    EXPECT_NE(bad.errors.find("W32_RASTER must be best, scalar, avx2 or avx512, not 'fastest'"), std::string::npos)
        << bad.errors;
}

} // namespace
