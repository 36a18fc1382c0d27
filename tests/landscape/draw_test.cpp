// draw_test.cpp -- SETUPDEVICE's device state and DRAW's passes per drawing mode, its failures and its brush step
#include "landscape_fixture.h"
#include "w32_layer.h"

#include <algorithm>

namespace {

using DeviceSetup = LandscapeTest;

float FloatOf(DWORD bits)
{
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// A camera-space point as the device maps it with the recorded projection
// and viewport: row vector times the matrix, divided by w, then the viewport.
struct ScreenPoint {
    float x, y, depth;
};
ScreenPoint Project(const D3DMATRIX& projection, const D3DVIEWPORT7& viewport, float x, float y, float z)
{
    const float* m = &projection._11;
    float out[4];
    for (int j = 0; j < 4; ++j) out[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j];
    return {viewport.dwX + (1.0f + out[0] / out[3]) * viewport.dwWidth / 2.0f,
            viewport.dwY + (1.0f - out[1] / out[3]) * viewport.dwHeight / 2.0f, out[2] / out[3]};
}

// What the projection does on each display size: the view covers the
// control; straight ahead is the centre; a point half as far to the side as
// ahead is at the right edge, one 3/8 (4:3) or 5/16 (16:10) as far up at the
// top edge, so pixels are square; depth is 0 at the near plane 1 unit ahead,
// 1/2 at 2 units and nears 1 with no far plane.
TEST_F(DeviceSetup, ProjectionFramesTheViewWithSquarePixels)
{
    const struct {
        int w, h;
        float up; // the top edge's height per unit ahead
    } cases[] = {{640, 480, 0.375f}, {800, 600, 0.375f}, {1024, 768, 0.375f}, {640, 400, 0.3125f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        land->width = c.w;
        land->height = c.h;
        EXPECT_EQ(land->SETUPDEVICE(), 0);
        const D3DVIEWPORT7& v = device.viewport;
        EXPECT_EQ(v.dwX, 0u);
        EXPECT_EQ(v.dwY, 0u);
        EXPECT_EQ(v.dwWidth, static_cast<DWORD>(c.w));
        EXPECT_EQ(v.dwHeight, static_cast<DWORD>(c.h));
        EXPECT_EQ(v.dvMinZ, 0.0f);
        EXPECT_EQ(v.dvMaxZ, 1.0f);
        const D3DMATRIX& p = device.transforms[D3DTRANSFORMSTATE_PROJECTION];
        for (float z : {1.0f, 10.0f, 100.0f}) {
            const ScreenPoint ahead = Project(p, v, 0, 0, z);
            EXPECT_NEAR(ahead.x, c.w / 2.0f, 1e-3f);
            EXPECT_NEAR(ahead.y, c.h / 2.0f, 1e-3f);
            EXPECT_NEAR(Project(p, v, z / 2, 0, z).x, c.w, 1e-2f);
            EXPECT_NEAR(Project(p, v, 0, c.up * z, z).y, 0.0f, 1e-2f);
        }
        EXPECT_NEAR(Project(p, v, 0, 0, 1).depth, 0.0f, 1e-6f);
        EXPECT_NEAR(Project(p, v, 0, 0, 2).depth, 0.5f, 1e-6f);
        EXPECT_NEAR(Project(p, v, 0, 0, 1000).depth, 0.999f, 1e-5f);
    }
}

// Linear fog per vertex in the colour the frame is cleared to: the patch's
// middle is clear and its far edge has melted into the sky, whichever way
// the camera looks.
TEST_F(DeviceSetup, FogHidesTheFarEdgeOfThePatchInTheSky)
{
    EXPECT_EQ(land->SETUPDEVICE(), 0);
    EXPECT_EQ(device.states[D3DRENDERSTATE_FOGENABLE], TRUE);
    EXPECT_EQ(device.states[D3DRENDERSTATE_FOGVERTEXMODE], static_cast<DWORD>(D3DFOG_LINEAR));
    EXPECT_EQ(device.states.count(D3DRENDERSTATE_FOGTABLEMODE), 0u) << "the table mode stays at none";
    const float start = FloatOf(device.states[D3DRENDERSTATE_FOGSTART]);
    const float end = FloatOf(device.states[D3DRENDERSTATE_FOGEND]);
    EXPECT_EQ(start, 45.0f);
    EXPECT_EQ(end, 55.0f);
    for (float yaw : {90.0f, 0.0f, 213.0f}) {
        SCOPED_TRACE(yaw);
        land->yaw = yaw;
        land->REBUILD();
        float farthest = 0.0f;
        for (const auto& p : land->viewPos) farthest = std::max(farthest, p[2]);
        EXPECT_LT(land->viewPos[17 * PATCH_SIZE + 17][2], start);
        EXPECT_GE(farthest, end);
    }
    land->DRAW();
    ASSERT_EQ(device.clears.size(), 1u);
    EXPECT_EQ(device.states[D3DRENDERSTATE_FOGCOLOR], device.clears[0].color);
}

// One white light that does not fade with distance, the ground showing its
// vertex colours under it, the wire a faint dark veil, the brush pure red.
TEST_F(DeviceSetup, LightAndMaterials)
{
    EXPECT_EQ(land->SETUPDEVICE(), 0);
    EXPECT_EQ(device.states[D3DRENDERSTATE_LIGHTING], TRUE);
    EXPECT_EQ(device.lightIndex, 0u);
    EXPECT_TRUE(device.lightEnabled);
    const D3DLIGHT7& l = device.light;
    EXPECT_EQ(l.dltType, D3DLIGHT_POINT);
    EXPECT_EQ(l.dcvDiffuse.r, 1.0f);
    EXPECT_EQ(l.dcvDiffuse.g, 1.0f);
    EXPECT_EQ(l.dcvDiffuse.b, 1.0f);
    EXPECT_EQ(l.dcvDiffuse.a, 0.0f);
    EXPECT_EQ(l.dvPosition.x, 0.0f);
    EXPECT_EQ(l.dvPosition.y, 5.0f);
    EXPECT_EQ(l.dvPosition.z, 0.0f);
    EXPECT_FLOAT_EQ(l.dvRange, 1.8446743e19f);
    EXPECT_EQ(l.dvAttenuation0, 1.0f);
    EXPECT_EQ(l.dvAttenuation1, 0.0f);
    EXPECT_EQ(l.dcvAmbient.r, 0.0f);
    EXPECT_EQ(l.dcvSpecular.g, 0.0f);

    EXPECT_EQ(land->groundMaterial.diffuse.r, 1.0f);
    EXPECT_EQ(land->groundMaterial.ambient.b, 1.0f);
    EXPECT_EQ(land->groundMaterial.diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(land->wireMaterial.diffuse.g, 0.1f);
    EXPECT_FLOAT_EQ(land->wireMaterial.diffuse.a, 0.9f);
    EXPECT_EQ(land->wireMaterial.ambient.r, 1.0f);
    EXPECT_EQ(land->brushMaterial.diffuse.r, 1.0f);
    EXPECT_EQ(land->brushMaterial.diffuse.g, 0.0f);
    EXPECT_EQ(land->brushMaterial.ambient.r, 0.0f);
    EXPECT_EQ(land->brushMaterial.power, 0.0f);
    EXPECT_EQ(device.Count("SetMaterial"), 0) << "DRAW selects the materials";
    // Ends with the rebuild: view and world are on the device.
    EXPECT_EQ(device.viewSets, 1);
    EXPECT_EQ(device.transforms.count(D3DTRANSFORMSTATE_WORLD), 1u);
}

// DRAW with the cursor over the sky (near the top of the screen the line of
// sight passes beyond the patch) unless a test moves it.
class Draw : public LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        land->SETUPDEVICE();
        CursorAt(320, 10);
        land->lastTick = 5000;
        w32::SetTicks(5000);
        device.calls.clear();
        device.draws.clear();
    }
    std::vector<const RecordedDraw*> TerrainPasses() const
    {
        std::vector<const RecordedDraw*> passes;
        for (const auto& d : device.draws)
            if (d.type == D3DPT_TRIANGLELIST) passes.push_back(&d);
        return passes;
    }
};

TEST_F(Draw, EachModeDrawsItsPasses)
{
    const struct {
        int16_t mode;
        uint8_t wireBack;
        size_t passes;
        DWORD fill;
        DWORD overlayZ; // 0: no overlay
    } cases[] = {
        {1, 0, 1, D3DFILL_SOLID, 0},
        {1, 1, 1, D3DFILL_SOLID, 0},
        {2, 0, 2, D3DFILL_SOLID, D3DCMP_LESSEQUAL},
        {2, 1, 2, D3DFILL_SOLID, D3DCMP_ALWAYS},
        {3, 0, 1, D3DFILL_WIREFRAME, 0},
        {3, 1, 1, D3DFILL_WIREFRAME, 0},
        {7, 0, 1, D3DFILL_WIREFRAME, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " wireBack " << int{c.wireBack});
        SetUp();
        land->drawMode = c.mode;
        land->wireBack = c.wireBack;
        EXPECT_EQ(land->DRAW(), 0);
        const auto passes = TerrainPasses();
        ASSERT_EQ(passes.size(), c.passes);
        const RecordedDraw& ground = *passes[0];
        EXPECT_EQ(ground.fvf, 0x152u);
        EXPECT_EQ(ground.vertexCount, 1296u);
        EXPECT_EQ(ground.indexCount, 7350u);
        EXPECT_EQ(ground.flags, 0u);
        EXPECT_EQ(ground.states.at(D3DRENDERSTATE_FILLMODE), c.fill);
        EXPECT_EQ(ground.states.at(D3DRENDERSTATE_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
        EXPECT_EQ(ground.states.at(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_COLOR1));
        EXPECT_EQ(ground.states.at(D3DRENDERSTATE_AMBIENT), 0u);
        EXPECT_EQ(ground.states.count(D3DRENDERSTATE_ALPHABLENDENABLE)
                      ? ground.states.at(D3DRENDERSTATE_ALPHABLENDENABLE)
                      : 0u,
                  0u);
        EXPECT_EQ(memcmp(&ground.material, &land->groundMaterial, sizeof(D3DMATERIAL7)), 0);
        if (c.passes == 2) {
            const RecordedDraw& wire = *passes[1];
            EXPECT_EQ(wire.vertexCount, 1296u);
            EXPECT_EQ(wire.indexCount, 7350u);
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_MATERIAL));
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_ALPHABLENDENABLE), TRUE);
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
            EXPECT_EQ(wire.states.at(D3DRENDERSTATE_ZFUNC), c.overlayZ);
            EXPECT_EQ(memcmp(&wire.material, &land->wireMaterial, sizeof(D3DMATERIAL7)), 0);
            EXPECT_EQ(device.states[D3DRENDERSTATE_ALPHABLENDENABLE], FALSE) << "blending is off again after";
        }
        EXPECT_EQ(device.calls.front(), "Clear");
        EXPECT_EQ(device.calls.back(), "EndScene");
        EXPECT_EQ(device.Count("BeginScene"), 1);
    }
}

TEST_F(Draw, ClearsToTheSkyColourAndSetsDithering)
{
    for (uint8_t dither : {0, 1, 2}) {
        SetUp();
        land->dither = dither;
        land->DRAW();
        ASSERT_EQ(device.clears.size(), 1u);
        const auto& clear = device.clears[0];
        EXPECT_EQ(clear.count, 0u);
        EXPECT_FALSE(clear.rects);
        EXPECT_EQ(clear.flags, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
        EXPECT_EQ(clear.color, 0x00007CF0u);
        EXPECT_EQ(clear.z, 1.0f);
        EXPECT_EQ(clear.stencil, 0u);
        ASSERT_FALSE(device.draws.empty());
        EXPECT_EQ(device.draws[0].states.at(D3DRENDERSTATE_DITHERENABLE), dither ? TRUE : FALSE) << int{dither};
    }
}

TEST_F(Draw, HiddenLandscapeDoesNothingAndSucceeds)
{
    land->visible = 0;
    land->heldKey = VK_UP;
    w32::SetTicks(6000);
    EXPECT_EQ(land->DRAW(), 0);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(land->lastTick, 5000u) << "no camera step either";
    EXPECT_EQ(land->camX, 0.0f);
}

TEST_F(Draw, SceneFailuresAreReturned)
{
    const HRESULT failure = static_cast<HRESULT>(0x887601C2u);
    device.beginResult = failure;
    land->heldKey = VK_UP;
    land->mouseState = MOUSE_RAISE;
    CursorAt(320, 300);
    w32::SetTicks(5100);
    EXPECT_EQ(land->DRAW(), failure);
    EXPECT_EQ(device.Count("EndScene"), 0);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(land->lastTick, 5100u) << "the camera step came before the scene";
    EXPECT_NEAR(land->camX, 125.0f, 1e-3f);
    for (int32_t i = 0; i < MAP_CELLS; ++i) ASSERT_EQ(HeightMap[i], 0) << "no brush without a scene";

    device.beginResult = D3D_OK;
    device.endResult = failure;
    EXPECT_EQ(land->DRAW(), failure);
    EXPECT_EQ(land->handler(land.get(), WM_PAINT, 0, 0), failure) << "the handler passes DRAW's result on";
}

TEST_F(Draw, BrushStepDrawsTheRedOutlineOverEverythingAndEdits)
{
    land->drawMode = 2;
    land->mouseState = MOUSE_RAISE;
    CursorAt(320, 240);
    EXPECT_EQ(land->DRAW(), 0);
    ASSERT_EQ(device.draws.size(), 3u);
    const RecordedDraw& outline = device.draws[2];
    EXPECT_EQ(outline.type, D3DPT_LINELIST);
    EXPECT_EQ(outline.vertexCount, 8u);
    EXPECT_EQ(outline.states.at(D3DRENDERSTATE_ZFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(outline.states.at(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_MATERIAL));
    EXPECT_EQ(memcmp(&outline.material, &land->brushMaterial, sizeof(D3DMATERIAL7)), 0);
    // One raise step: nine cells near the middle of the patch went up by 5.
    int raised = 0;
    for (int32_t i = 0; i < MAP_CELLS; ++i) raised += HeightMap[i] == 5;
    EXPECT_EQ(raised, 9);
    // The edit's rebuild comes after the terrain and before the scene ends.
    EXPECT_EQ(device.calls.back(), "EndScene");
    EXPECT_EQ(device.viewSets, 2);
}

} // namespace
