// tools_frames_test.cpp -- the editor with the Tools keyword in-process on the headless host: the real tree, device
// and UpdateFrame, input through the window's queue; the Overview's picture and clicks, the Brush window's controls
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/device_ready.h"
#include "controls/palette.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "shell/commands.h"
#include "shell/editor_menus.h"
#include "shell/editor_screen.h"
#include "shell/main_loop.h"
#include "shell/tools_mode.h"
#include "shell/update_frame.h"
#include "tests/support/display_fixture.h"
#include "tools_layout.h"
#include "w32_layer.h"

namespace {

using namespace toolstest;

// The editor composed once for the suite with the keyword, as the program
// does; every test starts from the level and the camera of the start.
class ToolsFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        previousDir = std::filesystem::current_path();
        dir = qmtest::MakeTempDir("qmtools");
        std::filesystem::current_path(dir);
        std::ofstream("level.dat", std::ios::binary) << LevelBytes(IslandHeights());
        ASSERT_EQ(qmtest::OpenTestDisplay(640, 480), 0);
        toolsMode = 1;
        ASSERT_EQ(BuildEditorScreen(), 0);
        NotifyDeviceReady();
        active = 1;
    }
    static void TearDownTestSuite()
    {
        active = 0;
        qmtest::CloseTestDisplay();
        std::filesystem::current_path(previousDir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static inline std::string previousDir;
    static inline std::string dir;

    void SetUp() override
    {
        const std::vector<uint16_t> heights = IslandHeights();
        std::copy(heights.begin(), heights.end(), HeightMap);
        LANDSCAPE.camX = 0.0f;
        LANDSCAPE.camZ = 0.0f;
        LANDSCAPE.yaw = 90.0f;
        LANDSCAPE.eyeHeight = EYE_HEIGHT;
        LANDSCAPE.brushSize = 2;
        LANDSCAPE.brushStrength = 5;
        LANDSCAPE.mouseState = MOUSE_NONE;
        LANDSCAPE.heldKey = 0;
        OnBrushTool(TOOL_RAISE);
        OnBrushShape(SHAPE_SQUARE);
        LANDSCAPE.tools.falloff = 0;
        BrushWindow.visible = 0;
        OverviewWindow.visible = 0;
        SCREEN.focus = nullptr;
        LANDSCAPE.REBUILD();
        w32::SetTicks(100000);
        Move(320, 240);
        Frames(2);
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Pump();
            ASSERT_EQ(UpdateFrame(), 0);
        }
    }
    static void Move(int x, int y)
    {
        w32::MoveCursorTo(x, y);
        Pump();
    }
    static void Move(POINT p) { Move(p.x, p.y); }
    static void Click(POINT p)
    {
        Move(p);
        w32::PressButton(0);
        Frames(1);
        w32::ReleaseButton(0);
        Frames(1);
    }
    static std::vector<uint16_t> Map() { return std::vector<uint16_t>(HeightMap, HeightMap + MAP_CELLS); }
    static void ShowOverview()
    {
        OnToolsViewMenu(0, VIEW_OVERVIEW);
        ASSERT_TRUE(OverviewWindow.visible);
        ASSERT_EQ(OverviewWindow.x, OVERVIEW_X);
        ASSERT_EQ(OverviewWindow.y, OVERVIEW_Y);
    }
};

TEST_F(ToolsFrames, TheOverviewIsTheHeightMapAndFollowsAStrokeFrameByFrame)
{
    ShowOverview();
    Frames(1);
    OverviewCheck check = CheckOverview(qmtest::BackBufferImage(), Map());
    EXPECT_EQ(check.wrong, 0);
    // The patch's outline (4 x 35 cells) and the camera cover a few cells.
    EXPECT_GT(check.overlay, 100);
    EXPECT_LT(check.overlay, 200);

    // Hold the left button on the ground: after every frame the overview
    // shows the heights as they are then.
    LANDSCAPE.brushSize = 8;
    LANDSCAPE.brushStrength = 15;
    Move(300, 300);
    w32::PressButton(0);
    const std::vector<uint16_t> before = Map();
    for (int k = 0; k < 20; ++k) {
        Frames(1);
        check = CheckOverview(qmtest::BackBufferImage(), Map());
        ASSERT_EQ(check.wrong, 0) << "frame " << k;
    }
    w32::ReleaseButton(0);
    Frames(1);
    int edited = 0;
    for (int i = 0; i < MAP_CELLS; ++i) edited += HeightMap[i] != before[i];
    EXPECT_GT(edited, 40) << "the stroke raised the ground the overview showed";

    // View > Overview again hides it.
    OnToolsViewMenu(0, VIEW_OVERVIEW);
    Frames(1);
    EXPECT_FALSE(OverviewWindow.visible);
    EXPECT_GT(CheckOverview(qmtest::BackBufferImage(), Map()).wrong, 10000);
}

TEST_F(ToolsFrames, AClickOrADragOnTheOverviewCentresTheViewOnTheCellUnderTheCursor)
{
    ShowOverview();
    Frames(1);
    const std::vector<uint16_t> ground = Map();
    const qmtest::Image start = qmtest::BackBufferImage();

    // The view's centre lies 17.5 cells past the camera position: a click on
    // cell (40, 80) puts the camera at (63, 23) and the centre on that cell's middle.
    Move(CellPixel(40, 80));
    w32::PressButton(0);
    Frames(1);
    EXPECT_EQ(LANDSCAPE.camX, 63.0f);
    EXPECT_EQ(LANDSCAPE.camZ, 23.0f);
    EXPECT_EQ(SCREEN.focus, &OverviewMap);
    // Dragging, the view follows the cursor every frame, across the map's edge too.
    Move(CellPixel(100, 5));
    Frames(1);
    EXPECT_EQ(LANDSCAPE.camX, 116.0f) << "5 - 17 wraps to 116";
    EXPECT_EQ(LANDSCAPE.camZ, 83.0f);
    // Beyond the map the cursor keeps to its edge.
    Move(0, 479);
    Frames(1);
    EXPECT_EQ(LANDSCAPE.camX, 111.0f);
    EXPECT_EQ(LANDSCAPE.camZ, 110.0f);
    Move(CellPixel(64, 64));
    w32::ReleaseButton(0);
    Frames(2);
    EXPECT_EQ(LANDSCAPE.camX, 47.0f);
    EXPECT_EQ(LANDSCAPE.camZ, 47.0f);
    // Without the button nothing follows the cursor.
    Move(CellPixel(10, 10));
    Frames(2);
    EXPECT_EQ(LANDSCAPE.camX, 47.0f);

    EXPECT_EQ(Map(), ground) << "clicks on the overview edit nothing";
    const qmtest::Image moved = qmtest::BackBufferImage();
    EXPECT_GT(qmtest::CountDifferent(start, moved, RECT{0, 40, 480, 440}), 20000) << "the terrain is another";
    // The outline of the patch now starts at the camera's cell.
    for (int k = 0; k < 36; k += 5) {
        EXPECT_TRUE(IsOverlay(moved.Pixel(CellPixel(47, 47 + k).x, CellPixel(47, 47 + k).y))) << k;
        EXPECT_TRUE(IsOverlay(moved.Pixel(CellPixel(47 + k, 82).x, CellPixel(47 + k, 82).y))) << k;
    }
}

TEST_F(ToolsFrames, TheBrushWindowsButtonsAndSlidersSetTheBrushAndSayWhatTheyHold)
{
    OnViewMenu(0, VIEW_BRUSH);
    ASSERT_EQ(BrushWindow.x, BRUSH_X);
    ASSERT_EQ(BrushWindow.y, BRUSH_Y);
    ASSERT_EQ(BrushWindow.height, 166);
    Frames(1);
    EXPECT_TRUE(ToolButtons[TOOL_RAISE].latched);
    EXPECT_STREQ(BrushSizeLabel.text, "Size: 3 cells across");
    EXPECT_STREQ(BrushStrengthLabel.text, "Strength: 5");
    EXPECT_STREQ(BrushFalloffLabel.text, "Falloff: none");

    const struct {
        POINT button;
        uint8_t tool, shape;
    } clicks[] = {
        {ToolButton(1), TOOL_SMOOTH, SHAPE_SQUARE}, {ShapeButton(1), TOOL_SMOOTH, SHAPE_ROUND},
        {ToolButton(2), TOOL_FLATTEN, SHAPE_ROUND}, {ShapeButton(0), TOOL_FLATTEN, SHAPE_SQUARE},
        {ToolButton(0), TOOL_RAISE, SHAPE_SQUARE},
    };
    for (const auto& c : clicks) {
        Click(c.button);
        EXPECT_EQ(LANDSCAPE.tools.tool, c.tool);
        EXPECT_EQ(LANDSCAPE.tools.shape, c.shape);
        for (int k = 0; k < TOOL_COUNT; ++k) EXPECT_EQ(ToolButtons[k].latched, k == c.tool);
        for (int k = 0; k < SHAPE_COUNT; ++k) EXPECT_EQ(ShapeButtons[k].latched, k == c.shape);
    }

    // The size slider reaches 17 cells; its label follows the drag, the brush
    // takes the size at the release.
    Move(SliderAt(0, 5, 16));
    w32::PressButton(0);
    Frames(1);
    Move(SliderAt(0, 16, 16));
    Frames(1);
    EXPECT_STREQ(BrushSizeLabel.text, "Size: 17 cells across");
    EXPECT_EQ(LANDSCAPE.brushSize, 2) << "not before the release";
    const qmtest::Image dragging = qmtest::Crop(qmtest::BackBufferImage(), SliderLabel(0));
    w32::ReleaseButton(0);
    Frames(1);
    EXPECT_EQ(LANDSCAPE.brushSize, 16);
    EXPECT_GT(qmtest::CountColour(dragging, RECT{0, 0, 160, 14}, qmtest::Through565(BLACK_COLOR)), 30)
        << "the label is written";

    // The falloff slider by the keys: 0..10, shown in per cent.
    Click(SliderAt(2, 0, 10));
    for (int k = 0; k < 3; ++k) {
        w32::PressKey(VK_RIGHT);
        w32::ReleaseKey(VK_RIGHT);
    }
    Frames(1);
    EXPECT_EQ(LANDSCAPE.tools.falloff, 3);
    EXPECT_STREQ(BrushFalloffLabel.text, "Falloff: 30%");
    // A drag past the strength slider's right end gives its maximum.
    Move(SliderAt(1, 10, 14));
    w32::PressButton(0);
    Frames(1);
    Move(BRUSH_X + 190, SliderAt(1, 14, 14).y);
    Frames(1);
    w32::ReleaseButton(0);
    Frames(1);
    EXPECT_EQ(LANDSCAPE.brushStrength, 15);
    EXPECT_STREQ(BrushStrengthLabel.text, "Strength: 15");

    // The close button hides it; nothing of this edited the ground.
    Click(BrushCloseButton());
    EXPECT_FALSE(BrushWindow.visible);
    const std::vector<uint16_t> heights = IslandHeights();
    EXPECT_TRUE(std::equal(heights.begin(), heights.end(), HeightMap));
}

TEST_F(ToolsFrames, TheRaisedEyeSeesMoreGroundAndKeepsThePatchsEdgesInTheFog)
{
    // Open sea: at the water level the farthest ground is in view, where an
    // edge of the patch would show first, and no hill stands against the sky.
    memset(HeightMap, 0, sizeof(HeightMap));
    LANDSCAPE.REBUILD();
    Move(320, 300);
    Frames(1);
    const qmtest::Image low = qmtest::BackBufferImage();
    w32::PressKey(VK_PRIOR);
    for (int k = 0; k < 70; ++k) Frames(1); // 16 ms a frame: more than the way up
    w32::ReleaseKey(VK_PRIOR);
    Frames(1);
    EXPECT_EQ(LANDSCAPE.eyeHeight, EYE_HEIGHT_MAX);
    const qmtest::Image high = qmtest::BackBufferImage();

    EXPECT_GT(qmtest::CountDifferent(low, high, RECT{0, 40, 640, 440}), 50000);
    // The patch's edges never show: where the sky meets the ground in a
    // column, the ground has faded into the fog's sky colour; a cut edge
    // would stand out right under the sky in its own colour. Down both edges
    // of the view's lower half there is ground, not the sky beside the patch.
    auto isSky = [](COLORREF c) {
        return GetRValue(c) <= 8 && abs(GetGValue(c) - 0x7C) <= 8 && abs(GetBValue(c) - 0xF0) <= 8;
    };
    auto nearSky = [](COLORREF c) {
        return GetRValue(c) <= 40 && abs(GetGValue(c) - 0x7C) <= 40 && abs(GetBValue(c) - 0xF0) <= 40;
    };
    for (const qmtest::Image* view : {&low, &high}) {
        int cuts = 0, skyline = 0;
        for (int x = 0; x < 640; ++x) {
            int y = 31;
            while (y < 440 && isSky(view->Pixel(x, y))) ++y;
            if (y == 31 || y == 440) continue;
            ++skyline;
            cuts += !nearSky(view->Pixel(x, y));
        }
        EXPECT_EQ(skyline, 640) << "the sky shows above the ground";
        EXPECT_EQ(cuts, 0);
        int skyAtTheSides = 0;
        for (int y = 240; y < 440; ++y) skyAtTheSides += isSky(view->Pixel(0, y)) + isSky(view->Pixel(639, y));
        EXPECT_EQ(skyAtTheSides, 0);
    }
    // And the brush still finds the ground under the cursor from up there.
    PICK pick{};
    EXPECT_EQ(LANDSCAPE.PICKVERTEX(&pick), 0);
}

} // namespace
