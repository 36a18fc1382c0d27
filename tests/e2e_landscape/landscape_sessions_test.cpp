// landscape_sessions_test.cpp -- the real editor binary with a level of our own, driven by a session script
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pixels.h"
#include "test_level.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/raster_family_params.h"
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

// The screenshot of a session on ground at 1760 everywhere, drawn by `family`.
Image HighGround(const char* family)
{
    qmtest::SessionOptions options;
    options.desktop = "640x480";
    options.files.push_back({"level.dat", std::string()});
    for (int i = 0; i < 128 * 128; ++i) options.files.back().second += std::string("\xE0\x06", 2); // 1760
    options.environment = {{"W32_RASTER", family}};
    const Session s = RunSession("", "frames 3\nscreenshot shot.png\n", options);
    EXPECT_EQ(s.exitCode, 0) << family << "\n" << Describe(s);
    return ReadPng(s.Path("shot.png"));
}

// W32_RASTER pins the family of the device's pixel routines for a session:
// ground at 1760 everywhere lies close under the eye and fills the whole
// view, identically whichever family draws it, with no sky showing through.
class RasterFamilySession : public ::testing::TestWithParam<w32::RasterFamilyInfo> {};

TEST_P(RasterFamilySession, DrawsHighGroundWhole)
{
    const w32::RasterFamilyInfo& family = GetParam();
    if (!family.supported) {
        // The setting refuses the family as the processor lacks it.
        qmtest::SessionOptions options;
        options.environment = {{"W32_RASTER", family.name}};
        const Session s = RunSession("", "frames 3\n", options);
        EXPECT_EQ(s.exitCode, 2) << Describe(s);
        EXPECT_NE(s.errors.find("lacks those instructions"), std::string::npos) << s.errors;
        GTEST_SKIP() << "this processor lacks the instructions of " << family.label;
    }
    const Image shot = HighGround(family.name);
    ASSERT_EQ(shot.width, 640) << family.label;
    EXPECT_EQ(Find(shot, IsSky).count, 0) << family.label;
    const w32::RasterFamilyInfo reference = qmtest::EveryRasterFamily()[0];
    if (strcmp(family.name, reference.name) != 0) {
        EXPECT_TRUE(shot.rgb == HighGround(reference.name).rgb)
            << family.label << " draws another picture than " << reference.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, RasterFamilySession, ::testing::ValuesIn(qmtest::EveryRasterFamily()),
                         qmtest::RasterFamilyTestName);

// A value the layer does not know stops the program, naming the values it
// takes: "best", then the families in the order of their table, the last
// after "or" ("best, scalar, avx2 or avx512").
TEST(LandscapeSession, AnUnknownRasterFamilyStopsTheProgram)
{
    qmtest::SessionOptions options;
    options.desktop = "640x480";
    options.environment = {{"W32_RASTER", "fastest"}};
    const Session bad = RunSession("", "frames 3\n", options);
    EXPECT_EQ(bad.exitCode, 2) << Describe(bad);
    const std::vector<w32::RasterFamilyInfo> families = qmtest::EveryRasterFamily();
    std::string named = "best";
    for (size_t i = 0; i < families.size(); ++i)
        named += (i + 1 < families.size() ? ", " : " or ") + std::string(families[i].name);
    EXPECT_NE(bad.errors.find("w32: W32_RASTER must be " + named + ", not 'fastest'\n"), std::string::npos)
        << bad.errors;
}

} // namespace
