// editor_screen_test.cpp -- BuildEditorScreen on a fresh SCREEN (its own process: it composes once)
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "shell/editor_screen.h"
#include "tests/support/display_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

TEST(EditorScreen, LandscapeLiesLowestCoversTheDisplayAndIsTheDefaultFocus)
{
    qmtest::LogCapture log; // a fresh working directory with a short level file
    {
        std::ofstream level("level.dat", std::ios::binary);
        const unsigned char firstCell[2] = {0x34, 0x12};
        level.write(reinterpret_cast<const char*>(firstCell), 2);
    }
    ASSERT_EQ(qmtest::OpenTestDisplay(800, 600), 0);
    LANDSCAPE.visible = 0;

    EXPECT_EQ(BuildEditorScreen(), 0);
    EXPECT_EQ(LANDSCAPE.x, 0);
    EXPECT_EQ(LANDSCAPE.y, 0);
    EXPECT_EQ(LANDSCAPE.width, 800);
    EXPECT_EQ(LANDSCAPE.height, 600);
    EXPECT_EQ(LANDSCAPE.visible, 1);
    EXPECT_EQ(LANDSCAPE.parent, &SCREEN);
    ASSERT_NE(SCREEN.firstChild, nullptr);
    EXPECT_EQ(SCREEN.firstChild->control, &LANDSCAPE) << "painted first, hit last";
    EXPECT_EQ(SCREEN.focus, nullptr);
    EXPECT_EQ(SCREEN.defaultFocus, &LANDSCAPE);

    // The level was loaded: the short file fills the first cell, the rest stays flat.
    EXPECT_EQ(HeightMap[0], 0x1234);
    EXPECT_TRUE(std::all_of(HeightMap + 1, HeightMap + MAP_CELLS, [](uint16_t h) { return h == 0; }));

    // The first message of any kind hands the focus to the landscape and is dropped.
    SEND(&SCREEN, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SCREEN.focus, &LANDSCAPE);
    qmtest::CloseTestDisplay();
}

} // namespace
