// fog_sample_test.cpp -- ordinary levels show no sky-coloured pixel inside their ground, in every family
//
// The editor in-process on the headless host, on levels levelgen makes, from
// random places and headings, at the display sizes 640 x 480 and 1024 x 768:
// no pixel of the fog's colour (which is the sky's) lies inside ground, and
// every family of the device's pixel routines draws the same frame. Such
// pixels were the sign of a fog factor that wrapped past 1 to 0.
//
// A sky-coloured pixel is inside ground when ground lies right above and
// right below it: the sky, and the far ground that the fog has turned all
// sky colour, lie above all nearer ground in a column.
//
// Settings (environment): QM_FOG_FRAMES=N frames at each size (default 3);
// the sample the rasterizer's notes measure is QM_FOG_FRAMES=200.
// QM_FOG_SEED=S the first frame's seed (default 1).
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/device_ready.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "levelgen/terrain.h"
#include "pixels.h"
#include "shell/editor_screen.h"
#include "shell/main_loop.h"
#include "shell/update_frame.h"
#include "tests/support/display_fixture.h"
#include "w32_layer.h"

namespace {

uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* v = getenv(name);
    return v && *v ? strtoull(v, nullptr, 10) : fallback;
}

constexpr int kMenuRows = 32;   // the menu bar above the 3-D view
constexpr int kStatusRows = 21; // the status line below it

// Far from the sky colour: some channel off by more than 48 (ground).
bool FarFromSky(COLORREF c)
{
    return abs(GetRValue(c) - 0x00) > 48 || abs(GetGValue(c) - 0x7C) > 48 || abs(GetBValue(c) - 0xF0) > 48;
}

// The sky-coloured pixels of rows top..bottom-1 with ground right above and
// right below them. Sky, and far ground that the fog has turned all sky
// colour, lie above all nearer ground in a column, never under it.
int SkyInsideGround(const qmtest::Image& image, int top, int bottom)
{
    int count = 0;
    for (int y = top + 1; y + 1 < bottom; ++y)
        for (int x = 0; x < image.width; ++x)
            count += IsSky(image.Pixel(x, y)) && FarFromSky(image.Pixel(x, y - 1)) && FarFromSky(image.Pixel(x, y + 1));
    return count;
}

// The back buffer as stored, for comparing families bit for bit.
std::vector<uint16_t> StoredPixels(int w, int h)
{
    std::vector<uint16_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(qmtest::Pixel(x, y));
    return pixels;
}

class FogSample : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    std::string previousDir, dir;

    void SetUp() override
    {
        previousDir = std::filesystem::current_path();
        dir = qmtest::MakeTempDir("qmfog");
        std::filesystem::current_path(dir);
        ASSERT_EQ(qmtest::OpenTestDisplay(GetParam().first, GetParam().second), 0);
        LANDSCAPE.drawMode = DRAWMODE_MAP;
        LANDSCAPE.dither = 1;
        LANDSCAPE.wireBack = 0;
        LANDSCAPE.mouseState = 0;
        LANDSCAPE.heldKey = 0;
        SCREEN.focus = nullptr;
        BuildEditorScreen();
        NotifyDeviceReady();
        active = 1;
        w32::SetTicks(100000);
        // Low in the middle, clear of the edge bands: the camera stays, and
        // the brush outline, which shows through hills, lies on near ground,
        // red; on far ground the fog would turn it sky-coloured.
        w32::MoveCursorTo(GetParam().first / 2, GetParam().second - 40);
    }
    void TearDown() override
    {
        w32::UseRasterFamily("best");
        qmtest::CloseTestDisplay();
        std::filesystem::current_path(previousDir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

TEST_P(FogSample, OrdinaryLevelsShowNoSkyColourInsideTheirGround)
{
    const int w = GetParam().first, h = GetParam().second;
    std::vector<const char*> families;
    for (const w32::RasterFamilyInfo& family : w32::RasterFamilies())
        if (w32::UseRasterFamily(family.name)) families.push_back(family.name);
    ASSERT_EQ(std::string(families[0]), w32::RasterFamilies()[0].name) << "the scalar reference runs everywhere";

    const uint64_t count = Setting("QM_FOG_FRAMES", 3), first = Setting("QM_FOG_SEED", 1);
    std::vector<int> perFrame;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        qmtools::TerrainOptions options;
        options.seed = seed;
        const qmtools::Heights level = qmtools::GenerateTerrain(options);
        memcpy(HeightMap, level.data(), sizeof HeightMap);
        std::mt19937_64 rng(seed);
        LANDSCAPE.camX = (float)(rng() % 12800) / 100.0f;
        LANDSCAPE.camZ = (float)(rng() % 12800) / 100.0f;
        LANDSCAPE.yaw = (float)(rng() % 3600) / 10.0f;
        LANDSCAPE.REBUILD();
        std::vector<uint16_t> reference;
        for (const char* family : families) {
            w32::UseRasterFamily(family);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            ASSERT_EQ(UpdateFrame(), 0);
            std::vector<uint16_t> picture = StoredPixels(w, h - kStatusRows); // the status line tells the time
            if (reference.empty()) {
                reference = std::move(picture);
                perFrame.push_back(SkyInsideGround(qmtest::BackBufferImage(), kMenuRows, h - kStatusRows));
                EXPECT_EQ(perFrame.back(), 0) << "level seed " << seed << ": sky colour inside ground (replay: "
                                              << "QM_FOG_SEED=" << seed << " QM_FOG_FRAMES=1)";
            } else {
                EXPECT_TRUE(picture == reference)
                    << "level seed " << seed << ": " << family << " differs from " << families[0];
            }
        }
    }
    std::vector<int> sorted = perFrame;
    std::sort(sorted.begin(), sorted.end());
    const int with = (int)std::count_if(sorted.begin(), sorted.end(), [](int n) { return n > 0; });
    printf("fog sample %dx%d: %zu frames from seed %llu, %zu families; %d with sky colour inside ground "
           "(median %d, most %d pixels)\n",
           w, h, perFrame.size(), (unsigned long long)first, families.size(), with, sorted[sorted.size() / 2],
           sorted.back());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FogSample, ::testing::Values(std::pair{640, 480}, std::pair{1024, 768}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
