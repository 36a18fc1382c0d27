// scene_test.cpp -- the editor's terrain frame: vector and scalar spans agree, and the picture holds
#include <gtest/gtest.h>

#include <vector>

#include "common/rgb565.h"
#include "canvas.h"
#include "d3d/memory_device.h"
#include "terrain_scene.h"

namespace {

struct Frame {
    Frame(int w, int h) : width(w), height(h), color((size_t)w * h), depth((size_t)w * h)
    {
        w32::d3d::RenderTarget t{color.data(), w, depth.data(), w, w, h};
        EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &device), D3D_OK);
    }
    ~Frame() { device->Release(); }
    int width, height;
    std::vector<uint16_t> color, depth;
    IDirect3DDevice7* device = nullptr;
};

// Drawn by `family` (null: the fastest the processor has).
std::vector<uint16_t> Render(w32::d3d::SpanPath family, int16_t mode, bool dither, bool wireBack, float yaw)
{
    w32::d3d::UseSpanPath(family);
    Frame f(160, 120);
    TerrainScene scene(20, 30, yaw);
    scene.SetUpDevice(f.device, f.width, f.height);
    EXPECT_EQ(scene.Draw(f.device, mode, dither, wireBack), D3D_OK);
    w32::d3d::UseSpanPath(nullptr);
    return f.color;
}

// Each family beside the reference against it; a family the processor lacks reports a skip.
class TerrainSceneFamilies : public BesideTheReference {};

TEST_P(TerrainSceneFamilies, VectorSpansMatchTheScalarReference)
{
    for (const DRAWMODEPASSES& m : DRAW_MODES)
        for (float yaw : {90.0f, 215.0f})
            EXPECT_EQ(Render(Family(), m.mode, true, m.wireOverlay, yaw),
                      Render(Reference(), m.mode, true, m.wireOverlay, yaw))
                << m.name << " yaw " << yaw;
}

// Odd triangles through both span routines: rows that end at the buffer's
// right edge (the vector routine must not read 16 pixels there: on the last
// row that would leave the buffer, which the sanitizer build reports), a pitch
// wider than the target, dithering, fog, blending with GREATER, and a needle
// with a steep depth slope.
TEST_P(TerrainSceneFamilies, VectorSpansMatchOnEdgeCases)
{
    struct V {
        float x, y, z;
        DWORD c;
    };
    auto render = [](w32::d3d::SpanPath family, int pitch) {
        w32::d3d::UseSpanPath(family);
        const int w = 37, h = 23;
        std::vector<uint16_t> color((size_t)pitch * h, 0x1234), depth((size_t)pitch * h, 0x8000);
        w32::d3d::RenderTarget t{color.data(), pitch, depth.data(), pitch, w, h};
        IDirect3DDevice7* d = nullptr;
        EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &d), D3D_OK);
        d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
        d->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
        d->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
        d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00007CF0);
        d->BeginScene();
        V tris[] = {
            {-0.9f, 0.9f, 0.1f, 0xFF20A040},  {1.0f, 0.7f, 0.9f, 0x80FF0000},
            {0.2f, -1.0f, 0.4f, 0x400000FF}, // to the right edge
            {-1.0f, -0.2f, 0.0f, 0xFFFFFFFF}, {-0.95f, -0.25f, 1.0f, 0xFF000000},
            {1.0f, -0.3f, 0.5f, 0xFF808080}, // needle
        };
        d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, tris, 6, 0);
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER);
        V over[] = {{-1, 1, 0.3f, 0x80FFFF00}, {1, 1, 0.6f, 0x2000FFFF}, {1, -1, 0.2f, 0xC0FF00FF}};
        d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, over, 3, 0);
        d->EndScene();
        d->Release();
        w32::d3d::UseSpanPath(nullptr);
        color.insert(color.end(), depth.begin(), depth.end());
        return color;
    };
    for (int pitch : {37, 40}) EXPECT_EQ(render(Family(), pitch), render(Reference(), pitch)) << "pitch " << pitch;
}

INSTANTIATE_BESIDE_THE_REFERENCE(TerrainSceneFamilies);

// The picture the user sees in drawing mode 1: sky colour above the horizon,
// lit ground with fog reaching the sky colour toward the far edge, the red
// outline, and no pixel of the ground left at the clear colour near the camera.
TEST(TerrainScene, SolidFramePicture)
{
    std::vector<uint16_t> c = Render(nullptr, 1, false, false, 90);
    const uint16_t sky = w32::D3DColorTo565(0x00007CF0);
    EXPECT_EQ(c[5 * 160 + 80], sky) << "top: sky";
    int ground = 0, red = 0;
    for (int y = 90; y < 120; ++y)
        for (int x = 0; x < 160; ++x) ground += c[(size_t)y * 160 + x] != sky;
    EXPECT_EQ(ground, 30 * 160) << "the near ground covers the bottom rows";
    for (uint16_t p : c) red += (p >> 11) >= 20 && ((p >> 5) & 63) < 8; // the brush outline
    EXPECT_GT(red, 8);
    // Fog: the far ground blends toward the sky colour, so just below the
    // horizon the pixels are close to it.
    int nearSky = 0, farRow = -1;
    for (int y = 0; y < 120 && farRow < 0; ++y)
        for (int x = 0; x < 160; ++x)
            if (c[(size_t)y * 160 + x] != sky) {
                farRow = y;
                break;
            }
    ASSERT_GE(farRow, 0);
    for (int x = 0; x < 160; ++x) {
        uint16_t p = c[(size_t)(farRow + 1) * 160 + x];
        nearSky += std::abs((int)w32::Blue8(p) - 0xF0) < 40;
    }
    EXPECT_GT(nearSky, 100);
}

// Drawing mode 2 darkens the mesh lines of mode 1 by the overlay and nothing else.
TEST(TerrainScene, WireOverlayOnlyDarkens)
{
    std::vector<uint16_t> solid = Render(nullptr, 1, false, false, 90);
    std::vector<uint16_t> both = Render(nullptr, 2, false, false, 90);
    int darker = 0;
    for (size_t i = 0; i < solid.size(); ++i) {
        if (solid[i] == both[i]) continue;
        ++darker;
        EXPECT_LE(w32::Green8(both[i]), w32::Green8(solid[i]) + 4) << "pixel " << i;
    }
    EXPECT_GT(darker, 1000);
}

} // namespace
