// window_scale_test.cpp -- W32_SCALE's values and the scale the window is shown at
#include "host/window_scale.h"

#include <gtest/gtest.h>

namespace {

using w32::host::ChooseScale;
using w32::host::FrameBorders;
using w32::host::ParseScaleSetting;
using w32::host::ScaledUnits;
using w32::host::ScaleRoom;
using w32::host::ScaleSetting;

TEST(WindowScale, SettingValues)
{
    const struct {
        const char* text;
        bool ok;
        int fixed;
    } cases[] = {
        {nullptr, true, 0}, {"", true, 0},      {"auto", true, 0}, {"1", true, 1},
        {"2", true, 2},     {"16", true, 16},   {"17", false, 0},  {"0", false, 0},
        {"-1", false, 0},   {"+2", false, 0},   {"02", false, 0},  {"2x", false, 0},
        {"1.5", false, 0},  {"Auto", false, 0}, {" 2", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        ScaleSetting setting;
        setting.fixed = 7;
        EXPECT_EQ(ParseScaleSetting(c.text, &setting), c.ok) << (c.text ? c.text : "(null)");
        if (c.ok) {
            EXPECT_EQ(setting.fixed, c.fixed) << c.text;
        }
    }
}

TEST(WindowScale, AutoTakesTheLargestWholeScaleThatFitsWithTheFrame)
{
    const FrameBorders openbox{21, 1, 5, 1}, none{}, tall{60, 0, 0, 0};
    const struct {
        int fixed;      // 0: auto
        int w, h;       // the program's client area
        int uw, uh;     // the display's usable area, units
        FrameBorders b; // the frame
        double density; // pixels per unit
        int scale;
    } cases[] = {
        {0, 640, 480, 1024, 768, openbox, 1, 1},  // today's check desktop: 1:1
        {0, 640, 480, 1920, 1080, openbox, 1, 2}, // 1280 x 960 with the frame fits
        {0, 640, 480, 3840, 2160, openbox, 1, 4}, // 2560 x 1920
        {0, 640, 480, 2560, 1440, openbox, 1, 2}, // 3 x 480 = 1440 leaves no room for the caption
        {0, 640, 480, 2560, 1465, openbox, 1, 2}, // one unit short of 3
        {0, 640, 480, 2560, 1466, openbox, 1, 3}, // exactly 3 x 480 + 21 + 5
        {0, 640, 480, 1920, 1080, tall, 1, 2},    // a tall caption still leaves room for 960
        {0, 640, 480, 1282, 1080, openbox, 1, 2}, // 1280 + 2 borders = 1282: fits ...
        {0, 640, 480, 1281, 1080, openbox, 1, 1}, // ... and one less does not: 1
        {0, 640, 480, 1280, 1080, none, 1, 2},    // without a frame 1280 is room for 2
        {0, 800, 600, 1920, 1080, openbox, 1, 1}, // 1600 x 1200 is too tall
        {0, 1024, 768, 3840, 2160, openbox, 1, 2},
        {0, 640, 480, 800, 600, openbox, 1, 1},     // nothing larger fits: still 1
        {0, 640, 480, 0, 0, openbox, 1, 1},         // the usable area unknown
        {0, 640, 480, 1920, 1080, openbox, 2, 4},   // 2 pixels a unit: 4 x 640 pixels are 1280 units
        {0, 640, 480, 1280, 720, openbox, 2, 2},    // 1280 x 960 pixels = 640 x 480 units; 3 would be 720 tall
        {0, 640, 480, 1280, 800, openbox, 1.5, 2},  // 3 would be 1280 x 960 units at 1.5: fits neither way
        {0, 640, 480, 1282, 987, openbox, 1.5, 3},  // ... which fits here
        {0, 640, 480, 100000, 100000, none, 1, 16}, // never beyond 16
        {3, 640, 480, 1024, 768, openbox, 1, 3},    // a fixed scale stands, fit or not
        {1, 640, 480, 3840, 2160, openbox, 1, 1},
        {0, 0, 0, 1920, 1080, openbox, 1, 1}, // no client area yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << ", " << c.w << "x" << c.h << " in " << c.uw << "x"
                                        << c.uh << " at " << c.density << " pixels a unit");
        ScaleSetting setting;
        setting.fixed = c.fixed;
        ScaleRoom room;
        room.usableWidth = c.uw;
        room.usableHeight = c.uh;
        room.borders = c.b;
        room.pixelsPerUnit = c.density;
        const int scale = ChooseScale(setting, c.w, c.h, room);
        EXPECT_EQ(scale, c.scale);
        // Auto's choice fits (when anything does) and the next one up does not.
        if (c.fixed == 0 && c.w > 0 && scale > 1) {
            EXPECT_LE(ScaledUnits(c.w, scale, c.density) + c.b.left + c.b.right, c.uw);
            EXPECT_LE(ScaledUnits(c.h, scale, c.density) + c.b.top + c.b.bottom, c.uh);
        }
        if (c.fixed == 0 && c.w > 0 && c.uw > 0 && scale < 16) {
            EXPECT_TRUE(ScaledUnits(c.w, scale + 1, c.density) + c.b.left + c.b.right > c.uw
                        || ScaledUnits(c.h, scale + 1, c.density) + c.b.top + c.b.bottom > c.uh);
        }
    }
}

TEST(WindowScale, UnitsNeverHoldFewerPixelsThanTheScaleAsks)
{
    EXPECT_EQ(ScaledUnits(640, 2, 1), 1280);
    EXPECT_EQ(ScaledUnits(640, 3, 1.5), 1280);
    EXPECT_EQ(ScaledUnits(640, 2, 1.5), 854); // 853.33 units would be a pixel short
    EXPECT_EQ(ScaledUnits(480, 1, 2), 240);
    EXPECT_EQ(ScaledUnits(481, 1, 2), 241);
}

} // namespace
