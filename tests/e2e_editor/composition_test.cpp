// composition_test.cpp -- the composed editor screen in-process: order, geometry, rows, commands, slider gestures
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/palette.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "app/device_ready.h"
#include "app/main_window.h"
#include "shell/editor_screen.h"
#include "shell/update_frame.h"
#include "shell/window_proc.h"
#include "shell/commands.h"
#include "shell/editor_menus.h"
#include "tests/support/display_fixture.h"

namespace {

std::vector<CONTROL*> Children(CONTROL* parent)
{
    std::vector<CONTROL*> children;
    CHILDNODE* node = parent->firstChild;
    if (!node) return children;
    do {
        children.push_back(node->control);
        node = node->next;
    } while (node != parent->firstChild);
    return children;
}

// The editor's screen exists once per process, as in the program: composed
// at the first test, on a 640 x 480 display.
class EditorScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool composed = false;
        if (composed) return;
        composed = true;
        ASSERT_EQ(qmtest::OpenTestDisplay(640, 480), 0);
        ASSERT_EQ(BuildEditorScreen(), 0);
        composedOrder = Children(&SCREEN);
        focusAfterComposition = SCREEN.focus;
        for (CONTROL* c : composedOrder) visibleAfterComposition.push_back(c->visible);
        slidersAfterComposition = {BrushSizeBar.value, BrushStrengthBar.value};
        NotifyDeviceReady();
    }

    static std::vector<CONTROL*> composedOrder;
    static CONTROL* focusAfterComposition;
    static std::vector<uint8_t> visibleAfterComposition;
    static std::vector<uint32_t> slidersAfterComposition;

    // Every test starts from the state the composition leaves.
    void SetUp() override
    {
        LANDSCAPE.drawMode = DRAWMODE_MAP;
        LANDSCAPE.wireBack = 0;
        LANDSCAPE.dither = 1;
        LANDSCAPE.brushSize = 2;
        LANDSCAPE.brushStrength = 5;
        FINDITEM(&ViewMenu, VIEW_MAP)->flags = MI_MARKED;
        FINDITEM(&ViewMenu, VIEW_MAPWIRE)->flags = 0;
        FINDITEM(&ViewMenu, VIEW_WIREFRAME)->flags = 0;
        FINDITEM(&OptionsMenu, OPTIONS_WIREBACK)->flags = 0;
        FINDITEM(&OptionsMenu, OPTIONS_DITHERING)->flags = MI_MARKED;
        BrushWindow.visible = 0;
        BrushWindow.x = 0;
        BrushWindow.y = 0;
        BrushSizeBar.value = 2;
        BrushStrengthBar.value = 4;
        displayMode.width = 640;
        displayMode.height = 480;
    }

    static std::vector<uint8_t> Marks(MENU* menu)
    {
        std::vector<uint8_t> marks;
        MENUITEM* item = menu->firstItem;
        for (int i = 0; i < menu->itemCount; ++i, item = item->next) marks.push_back(item->flags & MI_MARKED);
        return marks;
    }

    // A user's click as the window procedure receives it.
    static void Click(int x, int y)
    {
        qmtest::MoveCursorToClient(x, y);
        WindowProc(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        WindowProc(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static void Key(unsigned vk)
    {
        WindowProc(mainWindow, WM_KEYDOWN, vk, 0);
        WindowProc(mainWindow, WM_KEYUP, vk, 0);
    }
};

std::vector<std::string> Labels(MENUITEM* first, int count)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i, first = first->next) labels.push_back(first->label);
    return labels;
}

} // namespace

std::vector<CONTROL*> EditorScreenTest::composedOrder;
CONTROL* EditorScreenTest::focusAfterComposition = nullptr;
std::vector<uint8_t> EditorScreenTest::visibleAfterComposition;
std::vector<uint32_t> EditorScreenTest::slidersAfterComposition;

TEST_F(EditorScreenTest, ControlsLieInTheComposedOrderWithTheirGeometry)
{
    // Lowest to topmost, which is painting order, as the composition left it.
    std::vector<CONTROL*> expected = {&LANDSCAPE, &BrushWindow, &EditMenu,  &FileMenu,
                                      &ViewMenu,  &OptionsMenu, &AboutMenu, &MenuBar};
    EXPECT_EQ(composedOrder, expected);
    // Only the landscape and the bar are visible, and nothing has the focus yet.
    EXPECT_EQ(visibleAfterComposition, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(focusAfterComposition, nullptr);
    // The sliders show the landscape's brush: size 2 of 5, strength 5 as 4 of 14.
    EXPECT_EQ(slidersAfterComposition, (std::vector<uint32_t>{2, 4}));
    std::vector<CONTROL*> inWindow = {&BrushWindow.closeButton, &BrushSizeBar, &BrushStrengthBar};
    EXPECT_EQ(Children(&BrushWindow), inWindow);
    EXPECT_EQ(SCREEN.defaultFocus, &LANDSCAPE);
    EXPECT_STREQ(BrushWindow.caption, "Brush");
}

// Where the controls lie, as the places a press reaches (the screen's hit
// test) on a 640 x 480 display: each one's first and last pixel, and the
// pixel beyond. The bar keeps 5 pixels from the edges and is 22 high; the
// brush window (75 x 65) shows centred; its sliders are 65 x 15 at (5, 25)
// and (5, 45) in it, its close button 7 x 7 at (63, 7); a popup is 4 wider
// than its rows (80, About 150) and 4 higher than 16 per row.
TEST_F(EditorScreenTest, PressesReachEachControlInsideItsRectangle)
{
    OnViewMenu(0, VIEW_BRUSH);
    struct Case {
        POINT at;
        CONTROL* hit;
    };
    const Case cases[] = {
        {{5, 5}, &MenuBar},
        {{634, 26}, &MenuBar},
        {{4, 5}, &LANDSCAPE},
        {{635, 26}, &LANDSCAPE},
        {{5, 27}, &LANDSCAPE},
        {{282, 207}, &BrushWindow},
        {{356, 271}, &BrushWindow},
        {{357, 271}, &LANDSCAPE},
        {{356, 272}, &LANDSCAPE},
        {{287, 232}, &BrushSizeBar},
        {{351, 246}, &BrushSizeBar},
        {{286, 232}, &BrushWindow},
        {{352, 246}, &BrushWindow},
        {{287, 247}, &BrushWindow},
        {{287, 252}, &BrushStrengthBar},
        {{351, 266}, &BrushStrengthBar},
        {{287, 251}, &BrushWindow},
        {{345, 214}, &BrushWindow.closeButton},
        {{351, 220}, &BrushWindow.closeButton},
        {{352, 220}, &BrushWindow},
    };
    for (const Case& c : cases) {
        qmtest::MoveCursorToClient(c.at.x, c.at.y);
        EXPECT_EQ(HITTEST(&SCREEN), c.hit) << c.at.x << "," << c.at.y;
    }
    OnViewMenu(0, VIEW_BRUSH);

    struct Size {
        MENU* menu;
        int width, height;
    };
    for (Size s : {Size{&FileMenu, 84, 20}, Size{&EditMenu, 84, 20}, Size{&ViewMenu, 84, 84},
                   Size{&OptionsMenu, 84, 36}, Size{&AboutMenu, 154, 148}}) {
        s.menu->x = 100;
        s.menu->y = 100;
        s.menu->visible = 1;
        for (Case c : {Case{{100, 100}, s.menu}, Case{{100 + s.width - 1, 100 + s.height - 1}, s.menu},
                       Case{{100 + s.width, 100}, &LANDSCAPE}, Case{{100, 100 + s.height}, &LANDSCAPE}}) {
            qmtest::MoveCursorToClient(c.at.x, c.at.y);
            EXPECT_EQ(HITTEST(&SCREEN), c.hit) << s.menu->firstItem->label << " at " << c.at.x << "," << c.at.y;
        }
        s.menu->visible = 0;
    }
}

// Choosing a row of View or Options, opened where the bar would open them,
// runs its command.
TEST_F(EditorScreenTest, ChosenRowsRunTheirMenusCommands)
{
    struct Case {
        MENU* menu;
        int row;
        int16_t drawMode;
        uint8_t wireBack, dither;
    };
    const Case cases[] = {
        {&ViewMenu, 2, DRAWMODE_WIREFRAME, 0, 1},  // "Wireframe"
        {&ViewMenu, 1, DRAWMODE_MAPWIRE, 0, 1},    // "Map Wireframe"
        {&OptionsMenu, 0, DRAWMODE_MAPWIRE, 1, 1}, // "Wire Back"
        {&OptionsMenu, 1, DRAWMODE_MAPWIRE, 1, 0}, // "Dithering"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.menu->firstItem->label << " row " << c.row);
        c.menu->x = 100;
        c.menu->y = 25;
        c.menu->visible = 1;
        Click(120, 25 + 2 + 16 * c.row + 8);
        EXPECT_FALSE(c.menu->visible);
        EXPECT_EQ(LANDSCAPE.drawMode, c.drawMode);
        EXPECT_EQ(LANDSCAPE.wireBack, c.wireBack);
        EXPECT_EQ(LANDSCAPE.dither, c.dither);
        Click(500, 400);
    }
}

TEST_F(EditorScreenTest, RowsAndBarItemsCarryTheirLabelsAndFlags)
{
    using L = std::vector<std::string>;
    EXPECT_EQ(Labels(MenuBar.firstItem, MenuBar.itemCount), (L{"File", "Edit", "View", "Options", "About"}));
    EXPECT_EQ(FINDITEM(&MenuBar, 1)->flags, MI_DISABLED);
    EXPECT_EQ(FINDITEM(&MenuBar, 1)->subMenu, &FileMenu);
    EXPECT_EQ(FINDITEM(&MenuBar, 5)->subMenu, &AboutMenu);
    EXPECT_EQ(Labels(ViewMenu.firstItem, ViewMenu.itemCount), (L{"Map", "Map Wireframe", "Wireframe", "", "Brush"}));
    EXPECT_EQ(FINDITEM(&ViewMenu, 4)->flags, MI_SEPARATOR);
    EXPECT_EQ(Labels(OptionsMenu.firstItem, OptionsMenu.itemCount), (L{"Wire Back", "Dithering"}));
    EXPECT_EQ(Labels(EditMenu.firstItem, 1), (L{"Landscape"}));
    EXPECT_EQ(EditMenu.firstItem->flags, MI_MARKED);
    EXPECT_EQ(Labels(FileMenu.firstItem, 1), (L{"Save"}));
    L about = Labels(AboutMenu.firstItem, AboutMenu.itemCount);
    ASSERT_EQ(about.size(), 9u);
    EXPECT_EQ(about[0], "Quenmoor World Editor");
    EXPECT_EQ(about[5], "IS NOT READY!");
    EXPECT_EQ(about[7], "Brimwell");
    EXPECT_EQ(about[8], ABOUT_CONTACT);
    EXPECT_LE(about[8].size(), 31u);
    // Nothing in About can be chosen.
    MENUITEM* item = AboutMenu.firstItem;
    for (int i = 0; i < 9; ++i, item = item->next)
        EXPECT_TRUE(item->flags & (MI_DISABLED | MI_SEPARATOR)) << item->label;
}

TEST_F(EditorScreenTest, ViewModesMarkExactlyTheChosenRow)
{
    struct Case {
        uint32_t id;
        int16_t mode;
        std::vector<uint8_t> marks; // Map, Map Wireframe, Wireframe, separator, Brush
    };
    const Case cases[] = {
        {2, 2, {0, MI_MARKED, 0, 0, 0}},
        {3, 3, {0, 0, MI_MARKED, 0, 0}},
        {1, 1, {MI_MARKED, 0, 0, 0, 0}},
        {0x103, 3, {0, 0, MI_MARKED, 0, 0}}, // only the id's low 8 bits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(OnViewMenu(0, c.id), 0);
        EXPECT_EQ(LANDSCAPE.drawMode, c.mode);
        EXPECT_EQ(Marks(&ViewMenu), c.marks);
    }
    for (uint32_t other : {0u, 4u, 6u, 255u}) { // nothing happens for other rows
        EXPECT_EQ(OnViewMenu(0, other), 0);
        EXPECT_EQ(LANDSCAPE.drawMode, 3);
        EXPECT_FALSE(BrushWindow.visible);
    }
}

TEST_F(EditorScreenTest, BrushRowShowsTheWindowCentredAndHidesItAgain)
{
    struct Case {
        uint16_t width, height;
        int x, y;
    };
    for (Case c : {Case{640, 480, 282, 207}, Case{800, 600, 362, 267}, Case{1024, 768, 474, 351}}) {
        SCOPED_TRACE(c.width);
        displayMode.width = c.width;
        displayMode.height = c.height;
        BrushWindow.x = 17; // wherever it was dragged to before
        BrushWindow.y = -40;
        OnViewMenu(0, VIEW_BRUSH);
        EXPECT_TRUE(BrushWindow.visible);
        EXPECT_EQ(BrushWindow.x, c.x);
        EXPECT_EQ(BrushWindow.y, c.y);
        EXPECT_EQ(SCREEN.lastChild->control, &BrushWindow);
        EXPECT_EQ(FINDITEM(&ViewMenu, VIEW_BRUSH)->flags, 0);
        OnViewMenu(0, VIEW_BRUSH);
        EXPECT_FALSE(BrushWindow.visible);
    }
}

TEST_F(EditorScreenTest, OptionsToggleTheirSettingAndMark)
{
    OnOptionsMenu(0, OPTIONS_WIREBACK);
    EXPECT_EQ(LANDSCAPE.wireBack, 1);
    EXPECT_EQ(Marks(&OptionsMenu), (std::vector<uint8_t>{MI_MARKED, MI_MARKED}));
    OnOptionsMenu(0, OPTIONS_WIREBACK);
    EXPECT_EQ(LANDSCAPE.wireBack, 0);
    OnOptionsMenu(0, OPTIONS_DITHERING);
    EXPECT_EQ(LANDSCAPE.dither, 0);
    EXPECT_EQ(Marks(&OptionsMenu), (std::vector<uint8_t>{0, 0}));
    OnOptionsMenu(0, 0x102); // the low 8 bits find the row and choose it
    EXPECT_EQ(LANDSCAPE.dither, 1);
    EXPECT_EQ(OnOptionsMenu(0, 3), 0); // no such row
    EXPECT_EQ(LANDSCAPE.wireBack, 0);
    EXPECT_EQ(LANDSCAPE.dither, 1);
    EXPECT_EQ(Marks(&OptionsMenu), (std::vector<uint8_t>{0, MI_MARKED}));
}

TEST_F(EditorScreenTest, SlidersSetBrushSizeAndStrength)
{
    struct Case {
        int32_t (*command)(ULONG_PTR, uint32_t);
        uint32_t value;
        uint8_t LANDSCAPE::*field;
        uint8_t expected;
    };
    const Case cases[] = {
        {OnBrushSize, 3, &LANDSCAPE::brushSize, 3},           {OnBrushSize, 0, &LANDSCAPE::brushSize, 0},
        {OnBrushSize, 5, &LANDSCAPE::brushSize, 5},           {OnBrushStrength, 0, &LANDSCAPE::brushStrength, 1},
        {OnBrushStrength, 14, &LANDSCAPE::brushStrength, 15}, {OnBrushStrength, 4, &LANDSCAPE::brushStrength, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command(0, c.value), 0);
        EXPECT_EQ(LANDSCAPE.*c.field, c.expected) << c.value;
    }
}

TEST_F(EditorScreenTest, SliderGesturesReachTheLandscape)
{
    OnViewMenu(0, VIEW_BRUSH); // the window at (282, 207): size slider at (287, 232), strength at (287, 252)
    ASSERT_EQ(BrushWindow.x, 282);
    // Drag the strength slider to its right end: the value follows at the next frame.
    qmtest::MoveCursorToClient(300, 258);
    WindowProc(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(SCREEN.focus, &BrushStrengthBar);
    qmtest::MoveCursorToClient(400, 258);
    ASSERT_EQ(UpdateFrame(), 0);
    WindowProc(mainWindow, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(LANDSCAPE.brushStrength, 15);
    Key(VK_LEFT);
    EXPECT_EQ(LANDSCAPE.brushStrength, 14);

    // A click on the size slider's left end, then the arrow keys past the lower bound.
    qmtest::MoveCursorToClient(288, 238);
    WindowProc(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_EQ(UpdateFrame(), 0);
    WindowProc(mainWindow, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(LANDSCAPE.brushSize, 0);
    Key(VK_LEFT);
    EXPECT_EQ(LANDSCAPE.brushSize, 0);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(LANDSCAPE.brushSize, 2);
    // Dragged past its right end, the size slider stops at 5.
    WindowProc(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    qmtest::MoveCursorToClient(400, 238);
    ASSERT_EQ(UpdateFrame(), 0);
    WindowProc(mainWindow, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(LANDSCAPE.brushSize, 5);
    Key(VK_RIGHT);
    EXPECT_EQ(LANDSCAPE.brushSize, 5);
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(LANDSCAPE.brushSize, 2);
    EXPECT_EQ(LANDSCAPE.brushStrength, 14); // keys reach only the focused slider

    Click(282 + 66, 207 + 10); // the close button
    EXPECT_FALSE(BrushWindow.visible);
    Click(500, 400); // back to the landscape
    EXPECT_EQ(SCREEN.focus, &LANDSCAPE);
}

TEST_F(EditorScreenTest, ChoosingLandscapeInEditChangesNothing)
{
    // Open Edit as the bar would, then choose its row with a click.
    EditMenu.x = 40;
    EditMenu.y = 25;
    EditMenu.visible = 1;
    Click(60, 35);
    EXPECT_FALSE(EditMenu.visible);
    EXPECT_EQ(EditMenu.firstItem->flags, MI_MARKED);
    EXPECT_EQ(LANDSCAPE.drawMode, DRAWMODE_MAP);
    EXPECT_EQ(SCREEN.focus, nullptr);
    Click(500, 400);
    EXPECT_EQ(SCREEN.focus, &LANDSCAPE);
}

TEST_F(EditorScreenTest, SaveWritesTheHeightMapOverTheStartOfTheLevelFile)
{
    std::string dir = qmtest::MakeTempDir("qmsave");
    ASSERT_FALSE(dir.empty());
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    {
        std::ofstream level("level.dat", std::ios::binary);
        level << std::string(32768 + 100, 'x');
    }
    uint16_t saved = HeightMap[5];
    HeightMap[5] = 0x0102;
    // Its row chosen in the File popup, shown where the bar would open it.
    FileMenu.x = 5;
    FileMenu.y = 25;
    FileMenu.visible = 1;
    Click(20, 35);
    EXPECT_FALSE(FileMenu.visible);
    Click(500, 400);
    HeightMap[5] = saved;
    std::string bytes = qmtest::ReadFileText("level.dat");
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(bytes.size(), 32768u + 100u);
    EXPECT_EQ((uint8_t)bytes[10], 0x02); // little-endian height of cell 5
    EXPECT_EQ((uint8_t)bytes[11], 0x01);
    EXPECT_EQ(bytes.substr(32768), std::string(100, 'x'));
}
