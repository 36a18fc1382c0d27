// device_api_test.cpp -- scenes, clears, state calls and bad arguments answered with errors
#include "canvas.h"

#include <string.h>

namespace {

// Checks the memory device's API rules apart from what it draws: scene brackets, clears, state
// setters and getters, and bad arguments. Each test builds a Canvas, calls its device directly and
// compares the HRESULT with the expected one. It then often counts pixels still 0, which shows
// that a refused call wrote nothing. Getters read state back after refused setters, which shows
// that a refused value leaves the stored state as it was.
TEST(DeviceApi, SceneBrackets)
{
    Canvas cv(8, 8); // begins a scene
    // A second BeginScene inside the scene the Canvas opened is refused and leaves that scene
    // open, so the first EndScene succeeds and the second finds no scene.
    EXPECT_EQ(cv.device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(cv.device->EndScene(), D3D_OK);
    EXPECT_EQ(cv.device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    ColorVertex v[3] = {cv.Vertex(0, 0, 0.5f, 0xFFFFFF), cv.Vertex(8, 0, 0.5f, 0xFFFFFF),
                        cv.Vertex(0, 8, 0.5f, 0xFFFFFF)};
    // Outside a scene the draw is refused and writes nothing, so all 64 pixels of the 8 by 8
    // target stay 0.
    EXPECT_EQ(cv.device->DrawPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(cv.Count(0), 64);
    // Clearing needs no scene (the editor clears before BeginScene).
    EXPECT_EQ(cv.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0), D3D_OK);
    // Red 0x00FF0000 in the 16-bit target becomes 31 << 11 = 0xF800, the red field full and green
    // and blue 0, in all 64 pixels.
    EXPECT_EQ(cv.Count(0xF800), 64);
    // Leaves the device inside a scene again, as the Canvas had it.
    EXPECT_EQ(cv.device->BeginScene(), D3D_OK);
}

TEST(DeviceApi, BadDrawArgumentsAreErrors)
{
    Canvas cv(8, 8);
    ColorVertex v[3] = {cv.Vertex(0, 0, 0.5f, 0xFFFFFF), cv.Vertex(8, 0, 0.5f, 0xFFFFFF),
                        cv.Vertex(0, 8, 0.5f, 0xFFFFFF)};
    // past holds index 3, one beyond the three vertices.
    WORD good[3] = {0, 1, 2}, past[3] = {0, 1, 3};
    IDirect3DDevice7* d = cv.device;
    struct Case {
        const char* name;
        // got is filled as the array is built, so every call runs in the listed order before any
        // check.
        HRESULT got, expected;
    } cases[] = {
        {"primitive type 0", d->DrawIndexedPrimitive((D3DPRIMITIVETYPE)0, kColorFvf, v, 3, good, 3, 0),
         D3DERR_INVALIDPRIMITIVETYPE},
        {"primitive type 7", d->DrawIndexedPrimitive((D3DPRIMITIVETYPE)7, kColorFvf, v, 3, good, 3, 0),
         D3DERR_INVALIDPRIMITIVETYPE},
        {"pre-transformed vertices",
         d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, v, 3, good, 3, 0),
         D3DERR_INVALIDVERTEXTYPE},
        {"no position", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_DIFFUSE, v, 3, good, 3, 0),
         D3DERR_INVALIDVERTEXTYPE},
        {"null vertices", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, nullptr, 3, good, 3, 0),
         DDERR_INVALIDPARAMS},
        {"null indices", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 3, nullptr, 3, 0),
         DDERR_INVALIDPARAMS},
        {"index past the vertices", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 3, past, 3, 0),
         DDERR_INVALIDPARAMS},
        {"no vertices", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 0, good, 3, 0), DDERR_INVALIDPARAMS},
        {"two indices for a triangle", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 3, good, 2, 0),
         DDERR_INVALIDPARAMS},
        {"odd line list", d->DrawIndexedPrimitive(D3DPT_LINELIST, kColorFvf, v, 3, good, 3, 0), DDERR_INVALIDPARAMS},
        {"no indices", d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColorFvf, v, 3, good, 0, 0), DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
    // Each of the eleven refused calls must leave the target untouched.
    EXPECT_EQ(cv.Count(0), 64) << "nothing drawn";
}

// Positions that are not numbers, or far beyond any screen, never reach the
// rasteriser's integer maths: the triangle is dropped, or cut to what shows.
TEST(DeviceApi, WildVertexPositionsAreSafe)
{
    // NaN and infinity go into x of the first vertex only, so the other two vertices still make a
    // valid triangle shape.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        ColorVertex v[3];
        int lit; // pixels the solid triangle covers; -1: not checked (float precision decides)
    } cases[] = {
        {"not a number", {{nan, 0, 0.5f, 0xFFFFFF}, {1, 1, 0.5f, 0xFFFFFF}, {-1, 1, 0.5f, 0xFFFFFF}}, 0},
        {"infinite", {{inf, 0, 0.5f, 0xFFFFFF}, {1, 1, 0.5f, 0xFFFFFF}, {-1, 1, 0.5f, 0xFFFFFF}}, 0},
        {"far beyond the screen",
         {{-1e5f, -1e5f, 0.5f, 0xFFFFFF}, {1e5f, -1e5f, 0.5f, 0xFFFFFF}, {0, 1e5f, 0.5f, 0xFFFFFF}},
         64},
        {"near the float limit",
         {{-1e37f, -1e37f, 0.5f, 0xFFFFFF}, {1e37f, -1e37f, 0.5f, 0xFFFFFF}, {0, 1e37f, 0.5f, 0xFFFFFF}},
         -1},
    };
    // Each case gets a fresh canvas in each fill mode, so pixels from one mode cannot reach the
    // other's count.
    for (const Case& c : cases)
        for (DWORD fill : {D3DFILL_SOLID, D3DFILL_WIREFRAME}) {
            Canvas cv(8, 8);
            cv.Set(D3DRENDERSTATE_FILLMODE, fill);
            // Bad positions are not refused: the call returns D3D_OK and the device drops the
            // triangle or clips it.
            EXPECT_EQ(cv.device->DrawPrimitive(D3DPT_TRIANGLELIST, kColorFvf, (void*)c.v, 3, 0), D3D_OK) << c.name;
            // The 1e5 triangle covers the whole screen, so the count is all 64 pixels; the line
            // strip below draws after the count.
            if (fill == D3DFILL_SOLID && c.lit >= 0) {
                EXPECT_EQ(cv.Count(0xFFFF), c.lit) << c.name;
            }
            // The same vertices as a line strip go through the line path; only its return code is
            // checked.
            EXPECT_EQ(cv.device->DrawPrimitive(D3DPT_LINESTRIP, kColorFvf, (void*)c.v, 3, 0), D3D_OK) << c.name;
        }
}

TEST(DeviceApi, BadStateArgumentsAreErrors)
{
    Canvas cv(8, 8);
    IDirect3DDevice7* d = cv.device;
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    // outside starts at 4,4 with size 8, so it reaches 12 on an 8-pixel target; empty has width 0;
    // badZ has a maximum depth of 2.
    D3DVIEWPORT7 outside = {4, 4, 8, 8, 0, 1}, empty = {0, 0, 0, 8, 0, 1}, badZ = {0, 0, 8, 8, 0, 2};
    D3DLIGHT7 light;
    memset(&light, 0, sizeof light);
    // 9 is not one of the light types, so SetLight must refuse it.
    light.dltType = (D3DLIGHTTYPE)9;
    struct Case {
        const char* name;
        HRESULT got, expected;
    } cases[] = {
        {"transform type 4", d->SetTransform((D3DTRANSFORMSTATETYPE)4, &m), DDERR_INVALIDPARAMS},
        {"null matrix", d->SetTransform(D3DTRANSFORMSTATE_WORLD, nullptr), DDERR_INVALIDPARAMS},
        {"viewport beyond the target", d->SetViewport(&outside), DDERR_INVALIDPARAMS},
        {"empty viewport", d->SetViewport(&empty), DDERR_INVALIDPARAMS},
        {"depth range beyond 1", d->SetViewport(&badZ), DDERR_INVALIDPARAMS},
        {"null viewport", d->SetViewport(nullptr), DDERR_INVALIDPARAMS},
        {"null material", d->SetMaterial(nullptr), DDERR_INVALIDPARAMS},
        {"unknown light type", d->SetLight(0, &light), DDERR_INVALIDPARAMS},
        {"light index too high", d->LightEnable(1000, TRUE), DDERR_INVALIDPARAMS},
        {"render state 0", d->SetRenderState((D3DRENDERSTATETYPE)0, 0), DDERR_INVALIDPARAMS},
        {"render state 300", d->SetRenderState((D3DRENDERSTATETYPE)300, 0), DDERR_INVALIDPARAMS},
        {"depth function 9", d->SetRenderState(D3DRENDERSTATE_ZFUNC, 9), DDERR_INVALIDPARAMS},
        {"blend 14", d->SetRenderState(D3DRENDERSTATE_SRCBLEND, 14), DDERR_INVALIDPARAMS},
        {"fill mode 0", d->SetRenderState(D3DRENDERSTATE_FILLMODE, 0), DDERR_INVALIDPARAMS},
        {"clear without flags", d->Clear(0, nullptr, 0, 0, 1, 0), DDERR_INVALIDPARAMS},
        {"clear rectangles missing", d->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1, 0), DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
    DWORD zfunc = 0;
    EXPECT_EQ(d->GetRenderState(D3DRENDERSTATE_ZFUNC, &zfunc), D3D_OK);
    // LESSEQUAL is the value held before ZFUNC 9 was refused.
    EXPECT_EQ(zfunc, (DWORD)D3DCMP_LESSEQUAL) << "a refused value is not stored";
    D3DVIEWPORT7 vp;
    EXPECT_EQ(d->GetViewport(&vp), D3D_OK);
    // The width is still 8 after three refused SetViewport calls, so none of them changed the
    // viewport.
    EXPECT_EQ(vp.dwWidth, 8u);
}

TEST(DeviceApi, ClearRectanglesClipToTheViewport)
{
    Canvas cv(8, 8);
    // The viewport covers pixels 2 to 5 on each axis.
    D3DVIEWPORT7 vp = {2, 2, 4, 4, 0, 1};
    ASSERT_EQ(cv.device->SetViewport(&vp), D3D_OK);
    // The rectangle 0..4 cut to the viewport 2..6 leaves pixels 2 and 3 on each axis. That 2 by 2
    // square gets white colour and depth 0, and pixels outside it keep depth 0xFFFF.
    D3DRECT r = {{0}, {0}, {4}, {4}};
    ASSERT_EQ(cv.device->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 0.0f, 0), D3D_OK);
    EXPECT_EQ(cv.Mask(), "........\n........\n..##....\n..##....\n........\n........\n........\n........\n");
    EXPECT_EQ(cv.DepthAt(2, 2), 0);
    EXPECT_EQ(cv.DepthAt(1, 1), 0xFFFF);
    // With no rectangles the clear fills the whole 4 by 4 viewport, which takes in the earlier 2
    // by 2 square: 16 white pixels.
    ASSERT_EQ(cv.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FFFFFF, 1.0f, 0), D3D_OK); // whole viewport
    EXPECT_EQ(cv.Count(0xFFFF), 16);
}

TEST(DeviceApi, DepthDefaultsFollowTheDepthBuffer)
{
    // The third argument decides whether the canvas has a depth buffer.
    Canvas with(8, 8, true), without(8, 8, false);
    DWORD z = 99;
    with.device->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
    EXPECT_EQ(z, (DWORD)D3DZB_TRUE);
    without.device->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
    EXPECT_EQ(z, (DWORD)D3DZB_FALSE);
    // A depth clear with no depth buffer gets its own error, not DDERR_INVALIDPARAMS.
    EXPECT_EQ(without.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0), D3DERR_ZBUFFER_NOTPRESENT);
}

TEST(DeviceApi, StateRoundTrips)
{
    Canvas cv(8, 8);
    IDirect3DDevice7* d = cv.device;
    D3DMATRIX m, back;
    // Each of the 16 floats gets a different value, 0 to 15, so a transposed or partial copy fails
    // the memcmp.
    for (int i = 0; i < 16; ++i) (&m._11)[i] = (float)i;
    ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_VIEW, &m), D3D_OK);
    ASSERT_EQ(d->GetTransform(D3DTRANSFORMSTATE_VIEW, &back), D3D_OK);
    EXPECT_EQ(memcmp(&m, &back, sizeof m), 0);
    BOOL on = TRUE;
    EXPECT_EQ(d->GetLightEnable(3, &on), DDERR_INVALIDPARAMS) << "never defined";
    ASSERT_EQ(d->LightEnable(3, TRUE), D3D_OK); // defines the default light
    D3DLIGHT7 l;
    ASSERT_EQ(d->GetLight(3, &l), D3D_OK);
    EXPECT_EQ(l.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(d->GetLightEnable(3, &on), D3D_OK);
    EXPECT_EQ(on, TRUE);
}

} // namespace
