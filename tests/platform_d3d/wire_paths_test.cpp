// wire_paths_test.cpp -- the fast wireframe edges give the reference routine's pixels and depths
#include <string.h>

#include <random>

#include "canvas.h"

namespace {

struct WireState {
    const char* name;
    DWORD zfunc, zwrite, blend, src, dst, fog, dither;
};

// A jittered grid of triangles with mixed colours and alpha, some vertices a
// few pixels past the viewport's edges (inside the guard band: drawn without
// clipping and cut at the viewport, whose margin must stay untouched), drawn
// solid and then as wireframe over it in `state`. With `unaligned` the
// device draws into buffers that start one pixel past a 4-byte boundary.
std::vector<uint16_t> DrawMesh(const WireState& s, w32::d3d::SpanPath path, std::vector<uint16_t>* depth,
                               bool unaligned = false)
{
    w32::d3d::UseSpanPath(path);
    Canvas cv(53, 41);
    std::vector<uint16_t> colorStore(53 * 41 + 1), depthStore(53 * 41 + 1);
    IDirect3DDevice7* canvasDevice = cv.device;
    if (unaligned) {
        w32::d3d::RenderTarget t{colorStore.data() + 1, 53, depthStore.data() + 1, 53, 53, 41};
        EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &cv.device), D3D_OK);
        cv.Set(D3DRENDERSTATE_LIGHTING, FALSE);
        cv.Set(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        EXPECT_EQ(cv.device->BeginScene(), D3D_OK);
    }
    cv.ClearAll(0x00203040, 1.0f);
    D3DVIEWPORT7 vp = {4, 3, 45, 35, 0.0f, 1.0f};
    EXPECT_EQ(cv.device->SetViewport(&vp), D3D_OK);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-2.3f, 2.3f), z(0.05f, 0.95f);
    std::vector<ColorVertex> v;
    const int n = 7;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            DWORD color = (DWORD)rng() | 0x10000000;
            v.push_back(cv.Vertex(-2 + 9.5f * c + jitter(rng), -2 + 7.5f * r + jitter(rng), z(rng), color));
        }
    std::vector<WORD> idx;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            WORD b = (WORD)(r * n + c);
            idx.insert(idx.end(), {b, (WORD)(b + 1), (WORD)(b + n), (WORD)(b + n), (WORD)(b + 1), (WORD)(b + n + 1)});
        }
    // A needle and a near-vertical sliver, whose planes are steep.
    v.push_back(cv.Vertex(3.2f, 4.1f, 0.3f, 0x80FF00FF));
    v.push_back(cv.Vertex(49.7f, 5.0f, 0.6f, 0x4000FF00));
    v.push_back(cv.Vertex(3.3f, 4.3f, 0.1f, 0xFF0000FF));
    v.push_back(cv.Vertex(20.1f, -1.2f, 0.2f, 0xC0FFFF00));
    v.push_back(cv.Vertex(20.4f, 42.6f, 0.9f, 0x20FFFFFF));
    v.push_back(cv.Vertex(20.3f, 20.0f, 0.5f, 0xFF00FFFF));
    // Edges that leave the viewport through the bottom and through the right side.
    v.push_back(cv.Vertex(10.3f, 30.2f, 0.05f, 0xFFFF8000));
    v.push_back(cv.Vertex(30.6f, 5.1f, 0.05f, 0xFF80FF00));
    v.push_back(cv.Vertex(58.2f, 47.7f, 0.05f, 0xFF0080FF));
    for (int i = n * n; i < n * n + 9; ++i) idx.push_back((WORD)i);

    EXPECT_EQ(cv.Draw(D3DPT_TRIANGLELIST, v, idx), D3D_OK);
    cv.Set(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
    cv.Set(D3DRENDERSTATE_ZFUNC, s.zfunc);
    cv.Set(D3DRENDERSTATE_ZWRITEENABLE, s.zwrite);
    cv.Set(D3DRENDERSTATE_ALPHABLENDENABLE, s.blend);
    cv.Set(D3DRENDERSTATE_SRCBLEND, s.src);
    cv.Set(D3DRENDERSTATE_DESTBLEND, s.dst);
    cv.Set(D3DRENDERSTATE_DITHERENABLE, s.dither);
    if (s.fog) {
        float start = 0.2f, end = 0.8f;
        DWORD startBits, endBits;
        memcpy(&startBits, &start, 4);
        memcpy(&endBits, &end, 4);
        cv.Set(D3DRENDERSTATE_FOGENABLE, TRUE);
        cv.Set(D3DRENDERSTATE_FOGCOLOR, 0x00C0A0F0);
        cv.Set(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
        cv.Set(D3DRENDERSTATE_FOGSTART, startBits);
        cv.Set(D3DRENDERSTATE_FOGEND, endBits);
    }
    for (ColorVertex& p : v) p.color ^= 0x00FFFFFF; // edges in other colours than the fill
    EXPECT_EQ(cv.Draw(D3DPT_TRIANGLELIST, v, idx), D3D_OK);
    w32::d3d::UseSpanPath(nullptr);
    if (unaligned) {
        cv.device->EndScene();
        EXPECT_EQ(cv.device->Release(), 0u);
        cv.device = canvasDevice;
        cv.color.assign(colorStore.begin() + 1, colorStore.end());
        cv.depth.assign(depthStore.begin() + 1, depthStore.end());
    }
    *depth = cv.depth;
    return cv.color;
}

// Each vector family against the reference, colour and depth; a family the
// processor lacks reports a skip.
class WireframeEdges : public BesideTheReference {
protected:
    template <size_t N>
    void ExpectTheReference(const WireState (&states)[N], bool unaligned)
    {
        for (const WireState& s : states) {
            std::vector<uint16_t> refDepth, fastDepth;
            std::vector<uint16_t> ref = DrawMesh(s, Reference(), &refDepth, unaligned);
            std::vector<uint16_t> fast = DrawMesh(s, Family(), &fastDepth, unaligned);
            EXPECT_EQ(fast, ref) << s.name;
            EXPECT_EQ(fastDepth, refDepth) << s.name;
        }
    }
};

TEST_P(WireframeEdges, FastPathMatchesTheReference)
{
    const WireState states[] = {
        {"plain", D3DCMP_LESSEQUAL, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, FALSE, FALSE},
        {"fog and dither", D3DCMP_LESSEQUAL, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE, TRUE},
        {"alpha blend, fog", D3DCMP_LESSEQUAL, FALSE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, TRUE, TRUE},
        {"the editor's overlay", D3DCMP_LESSEQUAL, TRUE, TRUE, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, TRUE, TRUE},
        {"additive", D3DCMP_ALWAYS, FALSE, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, FALSE, FALSE},
        {"modulate, greater", D3DCMP_GREATER, TRUE, TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, TRUE, FALSE},
        {"colour factors", D3DCMP_LESS, FALSE, TRUE, D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCCOLOR, TRUE, TRUE},
        {"destination factors", D3DCMP_LESSEQUAL, FALSE, TRUE, D3DBLEND_INVDESTCOLOR, D3DBLEND_DESTALPHA, FALSE, TRUE},
        {"saturated alpha", D3DCMP_NOTEQUAL, TRUE, TRUE, D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCALPHA, FALSE, FALSE},
        {"equal", D3DCMP_EQUAL, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, FALSE, TRUE},
        {"never", D3DCMP_NEVER, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE, FALSE},
    };
    ExpectTheReference(states, false);
}

// A surface's memory need not start on a 4-byte boundary; the vector routines
// then read the target pixel by pixel instead of through aligned words.
TEST_P(WireframeEdges, FastPathMatchesTheReferenceOnUnalignedBuffers)
{
    const WireState states[] = {
        {"the editor's overlay", D3DCMP_LESSEQUAL, TRUE, TRUE, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, TRUE, TRUE},
        {"plain", D3DCMP_LESS, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, FALSE, FALSE},
    };
    ExpectTheReference(states, true);
}

INSTANTIATE_BESIDE_THE_REFERENCE(WireframeEdges);

} // namespace
