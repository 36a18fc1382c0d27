// random_scene.h -- seeded random scenes for the Direct3D device: a target, render states and primitives
//
// A scene is a memory target of random size, pitch and alignment, and a few
// draw calls, each with its own render states, viewport, material and
// primitives. The primitives are made in pixel units inside the draw's
// viewport so that their shapes are what they claim to be on the screen:
// needles, slivers nearly edge-on, huge ones past the guard band, tiny and
// degenerate ones, rows across the whole target, vertices behind the near
// plane, depth from flat to steep over the whole range. The same seed always
// makes the same scene.
#pragma once

#include <d3d.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "d3d/span_path.h"

// Where a vertex was meant to land: pixel coordinates, depth 0..1 before the
// viewport's MinZ/MaxZ (negative: in front of the near plane), clip-space w.
struct VertexIntent {
    float px, py, depth, w;
};

struct RandomDraw {
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
    D3DVIEWPORT7 viewport;
    D3DMATERIAL7 material;
    bool clear = false; // Clear(rects, flags, colour, z) before the draw
    DWORD clearFlags = 0;
    D3DCOLOR clearColor = 0;
    float clearZ = 1.0f;
    std::vector<D3DRECT> clearRects;

    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    DWORD fvf = 0;
    int stride = 0;                    // bytes per vertex
    std::vector<uint8_t> vertices;     // fvf's layout
    std::vector<VertexIntent> intents; // one per vertex
    std::vector<WORD> indices;         // empty: the vertices in order
    std::vector<std::string> shapes;   // what each primitive was made as

    int VertexCount() const { return (int)intents.size(); }
    int PrimitiveCount() const;
    // The vertex indices of primitive `i` as a list primitive (strips and fans
    // unrolled with the winding the device gives them).
    std::vector<WORD> PrimitiveIndices(int i) const;
    D3DPRIMITIVETYPE ListType() const;
};

struct RandomScene {
    uint64_t seed = 0;
    int width = 0, height = 0;             // pixels
    int pitch = 0, depthPitch = 0;         // pixels
    bool depth = true;                     // a z-buffer is attached
    int colorOffset = 0, depthOffset = 0;  // pixels from a 64-byte boundary to the buffers' first pixel
    uint16_t colorFill = 0, depthFill = 0; // what the buffers hold before anything is drawn
    D3DMATRIX projection;
    D3DLIGHT7 light;
    bool lightEnabled = false;
    std::vector<RandomDraw> draws;

    std::string Describe() const;             // target and transforms
    std::string DescribeDraw(int draw) const; // states, viewport and primitive kinds
    std::string DescribePrimitive(int draw, int primitive) const;
};

// The scene of `seed`. `maxPixels` bounds width × height.
RandomScene MakeRandomScene(uint64_t seed, int maxPixels);

// A scene's buffers after drawing; `color` and `depth` are whole rows of
// pitch pixels, so that writes past a row's end show too.
struct SceneBuffers {
    std::vector<uint16_t> colorStore, depthStore;
    uint16_t* color = nullptr;
    uint16_t* depth = nullptr;
    size_t colorSize = 0, depthSize = 0; // pixels from color / depth
};

// The device over a scene's buffers with one family of span and wireframe
// routines, drawing the scene call by call or one primitive at a time.
class SceneRenderer {
public:
    SceneRenderer(const RandomScene& scene, w32::d3d::SpanPath path);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void DrawAll();
    // The settings of draw `d` (and its clear), without its primitives.
    void Prepare(int d);
    void DrawWhole(int d);
    void DrawOne(int d, int primitive);

    const SceneBuffers& Buffers() const { return buffers_; }

private:
    const RandomScene& scene_;
    w32::d3d::SpanPath path_;
    SceneBuffers buffers_;
    IDirect3DDevice7* device_ = nullptr;
};

// The first pixel where two renderings differ, in colour or depth.
struct PixelDifference {
    bool any = false;
    int x = 0, y = 0;
    bool inDepth = false;
    uint16_t a = 0, b = 0;
    std::string Describe() const;
};
PixelDifference FirstDifference(const RandomScene& scene, const SceneBuffers& a, const SceneBuffers& b);
