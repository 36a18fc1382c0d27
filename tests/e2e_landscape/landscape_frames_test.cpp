// landscape_frames_test.cpp -- the editor in-process on the headless host: the real tree, the real device and
// UpdateFrame, input through the window's queue; drawing modes, the brush under the cursor, flying.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <string.h>

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "pixels.h"
#include "app/device_ready.h"
#include "shell/editor_screen.h"
#include "shell/main_loop.h"
#include "shell/update_frame.h"
#include "test_level.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/raster_family_params.h"
#include "tests/support/reference.h"
#include "w32_layer.h"

namespace {

constexpr int W = 640;
constexpr int H = 480;
constexpr int STATUS_ROWS = 20; // the status line's corner, left out of colour counts
constexpr RECT VIEW = {0, 0, W, H - STATUS_ROWS};
constexpr int VIEW_PIXELS = W * (H - STATUS_ROWS);

// The terrain is dithered and fogged: a change in how the rasterizer rounds may
// move a pixel by one step of RGB565 (8 in red and blue, 4 in green, after
// widening) and an edge may cover a pixel more or less. One step anywhere, and
// larger differences on at most 1% of the pixels, still count as the same frame.
const qmtest::Tolerance SHADED = {8, 0.01, "dithered, fogged terrain: one RGB565 step, 1% of pixels for edges"};

std::string Reference(const char* name)
{
    return std::string("tests/e2e_landscape/references/") + name + ".png";
}

// The editor as start-up leaves it, in a directory holding the test level.
class EditorFrames : public ::testing::Test {
protected:
    std::string previousDir;
    std::string dir;

    void SetUp() override
    {
        previousDir = std::filesystem::current_path();
        dir = qmtest::MakeTempDir("qmland");
        std::filesystem::current_path(dir);
        std::ofstream("level.dat", std::ios::binary) << TestLevelBytes();
        ASSERT_EQ(qmtest::OpenTestDisplay(W, H), 0);
        // The globals outlive a test: put the landscape back to its start.
        LANDSCAPE.camX = 0.0f;
        LANDSCAPE.camZ = 0.0f;
        LANDSCAPE.yaw = 90.0f;
        LANDSCAPE.drawMode = 1;
        LANDSCAPE.dither = 1;
        LANDSCAPE.wireBack = 0;
        LANDSCAPE.brushSize = 2;
        LANDSCAPE.brushStrength = 5;
        LANDSCAPE.mouseState = 0;
        LANDSCAPE.heldKey = 0;
        SCREEN.focus = nullptr;
        BuildEditorScreen();
        NotifyDeviceReady();
        active = 1; // as the focused window: the main loop draws, WM_PAINT does not
        w32::SetTicks(100000);
        Move(W / 2, H / 2);
        Frames(1); // the first step measures from the last one: let it pass idle
    }
    void TearDown() override
    {
        qmtest::CloseTestDisplay();
        std::filesystem::current_path(previousDir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // n frames with the queued input delivered first. Every present moves
    // the headless clock on by its step (16 ms); `extraMs` adds to that.
    static void Frames(int n, uint32_t extraMs = 0)
    {
        for (int i = 0; i < n; ++i) {
            Pump();
            if (extraMs != 0) w32::AdvanceTicks(extraMs);
            ASSERT_EQ(UpdateFrame(), 0);
        }
    }
    static void Move(int x, int y)
    {
        w32::MoveCursorTo(x, y);
        Pump();
    }
    static COLORREF Pixel(int x, int y) { return qmtest::BackBufferPixel(x, y); }
    // The frame above the status line.
    static qmtest::Image Take() { return qmtest::Crop(qmtest::BackBufferImage(), VIEW); }
    static qmtest::PixelBox Find(const std::function<bool(COLORREF)>& match)
    {
        return qmtest::FindPixels(Take(), VIEW, match);
    }
    // Keep a picture for the documentation when asked to.
    static void Keep(const char* name)
    {
        const std::string path = qmtest::DocsPath(std::string("landscape-") + name + ".png");
        if (path.empty()) return;
        EXPECT_TRUE(w32::SaveScreenshot(path.c_str())) << path;
    }
    static int Differing(const qmtest::Image& a, const qmtest::Image& b) { return qmtest::CountDifferent(a, b, VIEW); }
};

int Brightness(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

// The starting view of the test level, compared with its reference picture. The
// properties after it name what the reference shows; their thresholds lie far below
// what it has (of the view's 294 400 pixels some 131 000 water, 16 000 shore and
// 59 000 land), so they fail when a kind of ground is missing, not when it moves.
TEST_F(EditorFrames, MapShowsWaterShoreLandAndFogIntoTheSky)
{
    Move(320, 10); // over the sky: no outline in this picture
    Frames(2);
    Keep("map");
    EXPECT_TRUE(qmtest::MatchesReference(Take(), Reference("map"), SHADED));
    const qmtest::PixelBox sky = Find(IsSky);
    const qmtest::PixelBox water = Find(IsWater);
    const qmtest::PixelBox shore = Find(IsShore);
    const qmtest::PixelBox land = Find(IsLand);
    EXPECT_GT(water.count, VIEW_PIXELS / 5) << "mostly water";
    EXPECT_GT(shore.count, 200) << "a yellow ring around the island";
    EXPECT_GT(land.count, 5000) << "a green island";
    EXPECT_EQ(Find(IsRed).count, 0) << "no brush outline with the cursor over the sky";
    // The island stands ahead, so it is around the middle of the screen.
    EXPECT_NEAR(land.CentreX(), W / 2, 60);
    EXPECT_LT(land.top, H / 2);
    // Sky across the top; the far terrain melts into it: going down the
    // middle column the colour leaves the sky colour gradually, not at once.
    EXPECT_TRUE(IsSky(Pixel(5, 2)));
    EXPECT_TRUE(IsSky(Pixel(W - 5, 2)));
    EXPECT_GT(sky.count, 0);
    int firstNonSky = -1;
    for (int y = 0; y < H && firstNonSky < 0; ++y)
        if (!IsSky(Pixel(20, y))) firstNonSky = y;
    ASSERT_GT(firstNonSky, 0);
    int between = 0;
    for (int y = firstNonSky; y < firstNonSky + 60 && y < H; ++y) {
        const COLORREF c = Pixel(20, y);
        between += !IsSky(c) && !IsWater(c);
    }
    EXPECT_GT(between, 3) << "fogged rows between sky and water, not a hard edge";
}

TEST_F(EditorFrames, GroundIsBrightestUnderTheLight)
{
    // Flat water: the light stands above the patch centre, which the middle
    // of the screen shows; the near corners lie farther from it.
    memset(HeightMap, 0, sizeof(HeightMap));
    LANDSCAPE.REBUILD();
    Move(320, 10);
    Frames(1);
    const int centre = GetBValue(Pixel(W / 2, H / 2));
    EXPECT_GT(centre, 235);
    EXPECT_LT(GetBValue(Pixel(3, H - STATUS_ROWS - 3)), centre - 25);
    EXPECT_LT(GetBValue(Pixel(W - 3, H - 3)), centre - 25);
}

TEST_F(EditorFrames, WireframeModeDrawsOnlyTheMeshEdges)
{
    Move(320, 10);
    LANDSCAPE.drawMode = 3;
    Frames(2);
    Keep("wireframe");
    EXPECT_TRUE(qmtest::MatchesReference(Take(), Reference("wireframe"), SHADED));
    // Lines one pixel wide leave the clear colour between them: more than half of the
    // view (the reference: 252 000 of 294 400). The lines in the sea's and the island's
    // colours: the reference has 12 700 and 7 200 pixels of them; the thresholds only
    // ask that both kinds are there.
    EXPECT_GT(Find(IsSky).count, VIEW_PIXELS / 2) << "between the lines the sky colour stays";
    EXPECT_GT(Find(IsWater).count, 2000) << "blue water lines";
    EXPECT_GT(Find(IsLand).count, 200) << "green island lines";
}

TEST_F(EditorFrames, MapWireframeDarkensTheEdgesFaintly)
{
    Move(320, 10);
    Frames(1);
    const qmtest::Image map = Take();
    LANDSCAPE.drawMode = 2;
    Frames(1);
    Keep("mapwire");
    const qmtest::Image wire = Take();
    EXPECT_TRUE(qmtest::MatchesReference(wire, Reference("mapwire"), SHADED));
    LANDSCAPE.wireBack = 1;
    Frames(1);
    Keep("mapwire-back");
    const qmtest::Image back = Take();

    int changed = 0, darker = 0;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            const COLORREF before = map.Pixel(x, y), after = wire.Pixel(x, y);
            if (after == before) continue;
            ++changed;
            // Dithering may brighten a darkened pixel by a step or two: 12 of 765.
            darker += Brightness(after) <= Brightness(before) + 12;
        }
    // The edges of the visible cells, one pixel wide: thousands of pixels (the reference:
    // 25 500), yet most of the view keeps the map's colour.
    EXPECT_GT(changed, 2000);
    EXPECT_LT(changed, VIEW_PIXELS * 3 / 4) << "faint lines, not a new picture";
    EXPECT_GT(darker, changed * 9 / 10) << "the lines darken what they cross";
    EXPECT_GT(Differing(back, map), changed) << "wire-back adds the lines hidden behind the island";
}

TEST_F(EditorFrames, WireBackDoesNothingInTheOtherModes)
{
    Move(320, 10);
    for (int16_t mode : {1, 3}) {
        LANDSCAPE.drawMode = mode;
        LANDSCAPE.wireBack = 0;
        Frames(1);
        const qmtest::Image without = Take();
        LANDSCAPE.wireBack = 1;
        Frames(1);
        EXPECT_EQ(Differing(Take(), without), 0) << "mode " << mode;
    }
}

TEST_F(EditorFrames, DitheringChangesThePicture)
{
    Move(320, 10);
    Frames(1);
    const qmtest::Image dithered = Take();
    LANDSCAPE.dither = 0;
    Frames(1);
    Keep("map-nodither");
    const qmtest::Image plain = Take();
    // Without dithering nothing is rounded up or down by the pattern: no two steps of
    // RGB565 apart, the reference holds with no pixel beyond one step.
    EXPECT_TRUE(qmtest::MatchesReference(plain, Reference("map-nodither"),
                                         qmtest::Tolerance{8, 0.001, "undithered shading: one RGB565 step"}));
    // Dithering moves pixels of the shaded area by a step (80 000 of the view's, with
    // the reference); a thousand says it is on at all.
    EXPECT_GT(Differing(plain, dithered), 1000);
    // Without dithering a flat stretch of water has runs of equal pixels.
    int equalNeighbours = 0;
    for (int x = W / 2; x < W / 2 + 20; ++x) equalNeighbours += Pixel(x, H - 60) == Pixel(x + 1, H - 60);
    EXPECT_GT(equalNeighbours, 10);
}

TEST_F(EditorFrames, BrushOutlineFollowsTheCursorOverTheTerrain)
{
    Move(320, 300);
    Frames(1);
    Keep("brush");
    // The outline of a brush of size 2 over the near sea: a ring of a few hundred red
    // pixels (267); more than 20 says it is drawn.
    const qmtest::PixelBox first = Find(IsRed);
    ASSERT_GT(first.count, 20);
    // The pick may lie up to one unit beside the cursor ray.
    EXPECT_NEAR(first.CentreX(), 320, 40);
    EXPECT_NEAR(first.CentreY(), 300, 40);
    Move(180, 380);
    Frames(1);
    const qmtest::PixelBox second = Find(IsRed);
    ASSERT_GT(second.count, 20);
    EXPECT_NEAR(second.CentreX(), 180, 40);
    EXPECT_NEAR(second.CentreY(), 380, 40);
    // A larger brush draws a larger outline around the same place.
    LANDSCAPE.brushSize = 5;
    Frames(1);
    const qmtest::PixelBox large = Find(IsRed);
    // Size 5 spans 11 cells against 5: well over one and a half times as wide on the screen.
    EXPECT_GT(large.right - large.left, (second.right - second.left) * 3 / 2);
    // Over the sky there is nothing to pick.
    Move(320, 10);
    Frames(1);
    EXPECT_EQ(Find(IsRed).count, 0);
}

TEST_F(EditorFrames, ComposedOverTheWholeDisplayWithTheLevelLoaded)
{
    EXPECT_EQ(LANDSCAPE.x, 0);
    EXPECT_EQ(LANDSCAPE.y, 0);
    EXPECT_EQ(LANDSCAPE.width, W);
    EXPECT_EQ(LANDSCAPE.height, H);
    EXPECT_EQ(SCREEN.defaultFocus, &LANDSCAPE);
    ASSERT_NE(SCREEN.firstChild, nullptr);
    EXPECT_EQ(SCREEN.firstChild->control, &LANDSCAPE) << "lowest, painted first";
    EXPECT_EQ(GetHeight(17, 12), TestLevelHeight(17, 12));
    // Without a level the ground is flat water.
    std::filesystem::remove("level.dat");
    LoadLevel();
    LANDSCAPE.REBUILD();
    Move(320, 10);
    Frames(1);
    EXPECT_EQ(Find(IsLand).count, 0);
    EXPECT_EQ(Find(IsShore).count, 0);
    EXPECT_GT(Find(IsWater).count, W * H / 2);
}

TEST_F(EditorFrames, NewDeviceGetsTheLandscapeStateAgain)
{
    Move(320, 300);
    LANDSCAPE.drawMode = 2;
    Frames(1);
    const qmtest::Image before = Take();
    ASSERT_EQ(RecreateDisplay(), 0);
    NotifyDeviceReady();
    Frames(1);
    EXPECT_EQ(Differing(Take(), before), 0) << "viewport, projection, fog, light and transforms as before";
}

// The cells that differ from the test level, and by how much in total.
struct Edit {
    int cells = 0;
    long total = 0;
    int minRow = 1 << 30, maxRow = -1, minColumn = 1 << 30, maxColumn = -1;
};

Edit EditSoFar()
{
    Edit e;
    for (int r = 0; r < 128; ++r) {
        for (int c = 0; c < 128; ++c) {
            const int d = GetHeight(r, c) - TestLevelHeight(r, c);
            if (d != 0) {
                ++e.cells;
                e.total += d;
                e.minRow = std::min(e.minRow, r);
                e.maxRow = std::max(e.maxRow, r);
                e.minColumn = std::min(e.minColumn, c);
                e.maxColumn = std::max(e.maxColumn, c);
            }
        }
    }
    return e;
}

TEST_F(EditorFrames, HeldButtonsRaiseAndLowerTheGroundUnderTheCursor)
{
    // Over the sky (below the menu bar) nothing is picked, so holding the
    // button edits nothing.
    Move(40, 50);
    w32::PressButton(0);
    Frames(3);
    EXPECT_EQ(LANDSCAPE.mouseState, 1);
    w32::ReleaseButton(0);
    Frames(1);
    EXPECT_EQ(EditSoFar().cells, 0);
    // Open water below the middle of the screen.
    Move(320, 380);
    Frames(1);
    EXPECT_EQ(EditSoFar().cells, 0) << "the cursor alone edits nothing";
    w32::PressButton(0);
    Frames(12);
    w32::ReleaseButton(0);
    Frames(3);
    const Edit raised = EditSoFar();
    EXPECT_GE(raised.cells, 9);
    EXPECT_LE(raised.maxRow - raised.minRow, 4) << "a brush-sized patch";
    EXPECT_LE(raised.maxColumn - raised.minColumn, 4);
    EXPECT_GT(raised.total, 9 * 5 * 8) << "one step of strength 5 a frame while held";
    EXPECT_LE(raised.total, 9 * 5 * 12);
    Keep("raised");
    // The raised patch shows as land with a shore around it where there was only sea
    // (some 17 000 pixels in the rows around the cursor; more than 50 says it is there).
    EXPECT_GT(
        qmtest::FindPixels(Take(), RECT{0, 330, W, 430}, [](COLORREF c) { return IsLand(c) || IsShore(c); }).count, 50);

    // The right button takes it down again, never below water.
    w32::PressButton(1);
    Frames(30);
    w32::ReleaseButton(1);
    Frames(1);
    const Edit lowered = EditSoFar();
    EXPECT_LT(lowered.total, raised.total / 5) << "what was raised went back down to the water";
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) ASSERT_LE(GetHeight(r, c), 1000);
}

TEST_F(EditorFrames, RaisingStopsAtTheCeiling)
{
    // A wide plateau just under the ceiling below the cursor: wherever on it
    // the brush lands, one step of 15 reaches 1280 and later steps stay there.
    Move(320, 380);
    Frames(1);
    PICK pick{};
    ASSERT_EQ(LANDSCAPE.PICKVERTEX(&pick), 0);
    const int row = static_cast<int>(LANDSCAPE.camZ) + pick.row;
    const int column = static_cast<int>(LANDSCAPE.camX) + pick.column;
    for (int r = row - 10; r <= row + 10; ++r)
        for (int c = column - 10; c <= column + 10; ++c) SetHeight(r, c, 1270);
    LANDSCAPE.REBUILD();
    LANDSCAPE.brushStrength = 15;
    w32::PressButton(0);
    Frames(6);
    w32::ReleaseButton(0);
    Frames(1);
    int atCeiling = 0;
    for (int r = 0; r < 128; ++r) {
        for (int c = 0; c < 128; ++c) {
            ASSERT_LE(GetHeight(r, c), HEIGHT_CEILING) << r << "," << c;
            if (GetHeight(r, c) == HEIGHT_CEILING) {
                ++atCeiling;
                EXPECT_LE(abs(r - row), 10);
                EXPECT_LE(abs(c - column), 10);
            }
        }
    }
    EXPECT_GE(atCeiling, 9);
}

TEST_F(EditorFrames, FlyingWithKeysEdgesAndWheel)
{
    const qmtest::Image start = Take();
    // Up arrow for 10 frames of 16 ms: 160 ms at 0.03 cells/ms toward lower columns.
    w32::PressKey(VK_UP);
    Frames(10);
    w32::ReleaseKey(VK_UP);
    Frames(2);
    EXPECT_NEAR(LANDSCAPE.camX, 128.0f - 4.8f, 0.05f);
    EXPECT_NEAR(LANDSCAPE.camZ, 0.0f, 0.05f);
    // 4.8 cells nearer the island: most of the picture changes (some 200 000 pixels).
    EXPECT_GT(Differing(Take(), start), 1000) << "the view moved";

    // The Left arrow turns at 0.2 degrees/ms.
    w32::PressKey(VK_LEFT);
    Frames(5, 4); // 5 frames of 20 ms
    w32::ReleaseKey(VK_LEFT);
    Frames(1);
    EXPECT_NEAR(LANDSCAPE.yaw, 110.0f, 0.1f);

    // The wheel: 7 degrees a notch, either way.
    w32::TurnWheel(1);
    Frames(1);
    EXPECT_NEAR(LANDSCAPE.yaw, 117.0f, 0.1f);
    w32::TurnWheel(-1);
    w32::TurnWheel(-1);
    Frames(1);
    EXPECT_NEAR(LANDSCAPE.yaw, 103.0f, 0.1f);

    // The bottom edge band moves backward whatever holds the focus.
    LANDSCAPE.yaw = 90.0f;
    const float x0 = LANDSCAPE.camX;
    Move(320, H - 2);
    Frames(5, 4);
    Move(320, H / 2);
    Frames(1);
    EXPECT_NEAR(LANDSCAPE.camX, x0 + 3.0f, 0.05f);
    Keep("flown");
}

// The back buffer's RGB565 pixels above the status line, read under one
// lock (a frame's worth of Pixel() calls would lock it for every pixel).
std::vector<uint16_t> StoredPixels()
{
    std::vector<uint16_t> pixels;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(DDSBackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return pixels;
    for (int y = 0; y < H - STATUS_ROWS; ++y) {
        const uint16_t* row = (const uint16_t*)((const uint8_t*)desc.lpSurface + (size_t)y * (size_t)desc.lPitch);
        pixels.insert(pixels.end(), row, row + W);
    }
    DDSBackBuffer->Unlock(nullptr);
    return pixels;
}

// One family beside the reference at a time; a family the processor lacks reports a skip.
class EveryRasterFamily : public EditorFrames, public ::testing::WithParamInterface<w32::RasterFamilyInfo> {
protected:
    void TearDown() override
    {
        w32::UseRasterFamily("best");
        EditorFrames::TearDown();
    }
};

// The editor's frames over flat ground from sea level up to the highest
// height a cell holds, and over ground with spikes up to it, in every drawing
// mode, drawn by each family of the device's pixel routines: the same pixels
// as the scalar reference. High ground comes close under the eye, where rows
// grow long and depth slopes steep.
TEST_P(EveryRasterFamily, DrawsTheSameFramesAtEveryHeight)
{
    SKIP_UNLESS_SUPPORTED(GetParam());
    const char* reference = w32::RasterFamilies()[0].name;
    ASSERT_TRUE(w32::UseRasterFamily(reference));
    const char* family = GetParam().name;

    struct Level {
        std::string name;
        std::vector<uint16_t> cells;
    };
    std::vector<Level> levels;
    for (int height : {0, 1, 640, 1280, 1600, 1760, 1900, 2600, 5000, 12000, 32767, 32768, 50000, 65535})
        levels.push_back({"flat " + std::to_string(height), std::vector<uint16_t>(MAP_CELLS, (uint16_t)height)});
    std::mt19937 rng(5);
    for (int i = 0; i < 4; ++i) {
        Level level{"spikes " + std::to_string(i), std::vector<uint16_t>(MAP_CELLS)};
        const int base = (int)(rng() % 2000);
        for (uint16_t& cell : level.cells) cell = (uint16_t)(base + rng() % 40);
        for (int k = 0; k < 2000; ++k) level.cells[rng() % MAP_CELLS] = rng() % 3 == 0 ? 65535 : (uint16_t)rng();
        levels.push_back(std::move(level));
    }
    struct Mode {
        int16_t drawMode, wireBack;
        const char* name;
    };
    const Mode modes[] = {
        {1, 0, "Map"}, {2, 0, "Map Wireframe"}, {2, 1, "Map Wireframe, back edges"}, {3, 0, "Wireframe"}};

    for (const Level& level : levels) {
        memcpy(HeightMap, level.cells.data(), sizeof(HeightMap));
        LANDSCAPE.REBUILD();
        for (const Mode& mode : modes) {
            LANDSCAPE.drawMode = mode.drawMode;
            LANDSCAPE.wireBack = mode.wireBack;
            w32::UseRasterFamily(reference);
            Frames(1);
            const std::vector<uint16_t> expected = StoredPixels();
            w32::UseRasterFamily(family);
            Frames(1);
            const std::vector<uint16_t> picture = StoredPixels();
            ASSERT_EQ(picture.size(), expected.size());
            size_t i = 0;
            while (i < picture.size() && picture[i] == expected[i]) ++i;
            EXPECT_EQ(i, picture.size()) << level.name << ", " << mode.name << ": " << family << " differs first at ("
                                         << i % W << ", " << i / W << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, EveryRasterFamily, ::testing::ValuesIn(qmtest::FamiliesBesideTheReference()),
                         qmtest::RasterFamilyTestName);

} // namespace
