// span_paths_test.cpp -- every vector span family this processor has draws exactly the scalar reference's pixels
//
// The device picks the fastest family by default, so the others would go
// untested on a processor that has a faster one; here each is pinned in turn
// and compared, colour and depth, with the scalar routines.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "d3d/memory_device.h"
#include "terrain_scene.h"

namespace {

using w32::d3d::SpanPath;

DWORD Bits(float v)
{
    DWORD d;
    memcpy(&d, &v, sizeof d);
    return d;
}

// Colour then depth of a target `width` × `height` with rows `pitch` apart.
struct Buffers {
    Buffers(int w, int h, int p)
        : width(w), height(h), pitch(p), color((size_t)p * h, 0x1234), depth((size_t)p * h, 0x8000)
    {
    }
    int width, height, pitch;
    std::vector<uint16_t> color, depth;
};

template <typename DrawFn>
Buffers Render(SpanPath path, int w, int h, int pitch, DrawFn draw)
{
    w32::d3d::UseSpanPath(path);
    Buffers b(w, h, pitch);
    w32::d3d::RenderTarget t{b.color.data(), pitch, b.depth.data(), pitch, w, h};
    IDirect3DDevice7* d = nullptr;
    EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &d), D3D_OK);
    if (d) {
        draw(d);
        d->Release();
    }
    w32::d3d::UseSpanPath(nullptr);
    return b;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const Buffers& a, const Buffers& b)
{
    for (size_t i = 0; i < a.color.size(); ++i)
        if (a.color[i] != b.color[i] || a.depth[i] != b.depth[i])
            return "first difference at x " + std::to_string(i % a.pitch) + " y " + std::to_string(i / a.pitch);
    return "none";
}

class SpanPaths : public BesideTheReference {
protected:
    template <typename DrawFn>
    void ExpectSameAsScalar(int w, int h, int pitch, DrawFn draw, const std::string& what)
    {
        Buffers fast = Render(Family(), w, h, pitch, draw), ref = Render(Reference(), w, h, pitch, draw);
        EXPECT_TRUE(fast.color == ref.color && fast.depth == ref.depth) << what << ": " << FirstDifference(fast, ref);
    }
};

// The editor's frames in every drawing mode, from two directions, at a size
// whose rows end at odd columns.
TEST_P(SpanPaths, TerrainFramesMatchTheScalarReference)
{
    for (const DRAWMODEPASSES& m : DRAW_MODES)
        for (float yaw : {90.0f, 215.0f}) {
            auto draw = [&](IDirect3DDevice7* d) {
                TerrainScene scene(20, 30, yaw);
                scene.SetUpDevice(d, 331, 247);
                EXPECT_EQ(scene.Draw(d, m.mode, true, m.wireOverlay), D3D_OK);
            };
            ExpectSameAsScalar(331, 247, 336, draw, std::string(m.name) + " yaw " + std::to_string(yaw));
        }
}

struct PixelCase {
    const char* name;
    DWORD zfunc;
    bool zwrite, blend, fog, dither;
    DWORD src, dst;
};

// Random triangles, wide and thin, over a target whose pitch exceeds its
// width and whose right edge cuts rows, under every depth function and the
// blend, fog and dither combinations: many layers, so that later ones meet
// stored depth and colour of every kind.
TEST_P(SpanPaths, RandomTrianglesMatchUnderEveryPixelState)
{
    const PixelCase cases[] = {
        {"lessequal fog dither", D3DCMP_LESSEQUAL, true, false, true, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"less", D3DCMP_LESS, true, false, false, false, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"equal", D3DCMP_EQUAL, true, false, false, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"greater, no depth write", D3DCMP_GREATER, false, false, true, false, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"notequal", D3DCMP_NOTEQUAL, true, false, false, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"greaterequal", D3DCMP_GREATEREQUAL, true, false, true, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"always", D3DCMP_ALWAYS, true, false, false, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"never", D3DCMP_NEVER, true, false, false, true, D3DBLEND_ONE, D3DBLEND_ZERO},
        {"alpha blend fog", D3DCMP_LESSEQUAL, true, true, true, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {"additive", D3DCMP_ALWAYS, false, true, false, false, D3DBLEND_ONE, D3DBLEND_ONE},
        {"colour blend", D3DCMP_LESS, true, true, true, false, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
        {"source colour squared", D3DCMP_LESSEQUAL, true, true, false, true, D3DBLEND_SRCCOLOR, D3DBLEND_INVDESTCOLOR},
        {"inverse colour blend", D3DCMP_GREATEREQUAL, true, true, false, true, D3DBLEND_INVDESTCOLOR,
         D3DBLEND_INVSRCCOLOR},
    };
    struct V {
        float x, y, z;
        DWORD c;
    };
    const int w = 93, h = 71, pitch = 100;
    for (const PixelCase& pc : cases) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-1.3f, 1.3f), depth(0.0f, 1.0f);
        std::vector<V> tris;
        for (int i = 0; i < 3 * 60; ++i) tris.push_back({pos(rng), pos(rng), depth(rng), (DWORD)rng()});
        // Thin slivers across the whole width, some with a steep depth slope.
        for (int i = 0; i < 8; ++i) {
            float y = pos(rng) * 0.7f;
            tris.push_back({-1.0f, y, 0.0f, (DWORD)rng()});
            tris.push_back({1.0f, y + 0.01f, i % 2 ? 1.0f : 0.5f, (DWORD)rng()});
            tris.push_back({0.3f, y + 0.05f, 0.2f, (DWORD)rng()});
        }
        // Needles a pixel or two wide through the whole depth range: depth
        // too steep for 32-bit lanes.
        for (int i = 0; i < 4; ++i) {
            float x = pos(rng) * 0.6f;
            tris.push_back({x, -0.9f, 0.0f, (DWORD)rng()});
            tris.push_back({x + 0.03f, -0.9f, 1.0f, (DWORD)rng()});
            tris.push_back({x + 0.01f, 0.9f, 0.5f, (DWORD)rng()});
        }
        std::vector<V> again = tris;
        for (V& v : again) v.c = ~v.c ^ 0x5A000000;
        auto draw = [&](IDirect3DDevice7* d) {
            d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
            d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
            d->SetRenderState(D3DRENDERSTATE_ZFUNC, pc.zfunc);
            d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, pc.zwrite);
            d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, pc.dither);
            d->SetRenderState(D3DRENDERSTATE_FOGENABLE, pc.fog);
            d->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
            d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00407CF0);
            d->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(0.2f));
            d->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(0.9f));
            d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, pc.blend);
            d->SetRenderState(D3DRENDERSTATE_SRCBLEND, pc.src);
            d->SetRenderState(D3DRENDERSTATE_DESTBLEND, pc.dst);
            EXPECT_EQ(d->BeginScene(), D3D_OK);
            EXPECT_EQ(
                d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, tris.data(), (DWORD)tris.size(), 0),
                D3D_OK);
            // The same triangles again in other colours meet depth equal to their own.
            EXPECT_EQ(
                d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, again.data(), (DWORD)again.size(), 0),
                D3D_OK);
            d->EndScene();
        };
        ExpectSameAsScalar(w, h, pitch, draw, pc.name);
    }
}

// Rows of every length from 1 to 320 pixels: a step's lane count taken
// modulo 256 once dropped the pixels of rows 256 pixels long and more (holes
// in ground close under the camera).
TEST_P(SpanPaths, RowsLongerThan256PixelsAreWhole)
{
    auto draw = [](IDirect3DDevice7* d) {
        struct V {
            float x, y, z;
            DWORD c;
        } tri[3] = {{-1.0f, 1.0f, 0.5f, 0xFF4080C0}, {1.0f, 1.0f, 0.5f, 0xFF4080C0}, {-1.0f, -1.0f, 0.5f, 0xFF4080C0}};
        d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        d->BeginScene();
        EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, tri, 3, 0), D3D_OK);
        d->EndScene();
    };
    ExpectSameAsScalar(320, 320, 320, draw, "rows of 1 to 320 pixels");
}

// Without a depth buffer the routines take their no-depth form.
TEST_P(SpanPaths, TrianglesWithoutDepthMatch)
{
    struct V {
        float x, y, z;
        DWORD c;
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-1.2f, 1.2f);
    std::vector<V> tris;
    for (int i = 0; i < 3 * 40; ++i) tris.push_back({pos(rng), pos(rng), 0.5f, (DWORD)rng()});
    for (bool fog : {false, true}) {
        auto render = [&](SpanPath path) {
            w32::d3d::UseSpanPath(path);
            Buffers b(61, 45, 64);
            w32::d3d::RenderTarget t{b.color.data(), b.pitch, nullptr, 0, b.width, b.height};
            IDirect3DDevice7* d = nullptr;
            EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &d), D3D_OK);
            d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
            d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
            d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
            d->SetRenderState(D3DRENDERSTATE_FOGENABLE, fog);
            d->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
            d->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_EXP);
            d->SetRenderState(D3DRENDERSTATE_FOGDENSITY, Bits(3.0f));
            d->BeginScene();
            d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, tris.data(), (DWORD)tris.size(), 0);
            d->EndScene();
            d->Release();
            w32::d3d::UseSpanPath(nullptr);
            return b.color;
        };
        EXPECT_EQ(render(Family()), render(Reference())) << (fog ? "fog" : "no fog");
    }
}

INSTANTIATE_BESIDE_THE_REFERENCE(SpanPaths);

} // namespace
