// terrain_scene.h -- the editor's terrain frame rebuilt from its figures, for benchmarks and tests
//
// A 36 × 36 vertex patch (0x152 vertices, 7350 indices) over a synthetic
// height map, the camera's view and world matrices, the device set-up (viewport,
// projection, linear fog 45..55 toward 0x00007CF0, one point light at
// (0, 5, 0)), drawn through the landscape's own passes of each drawing mode
// (landscape/terrain_passes.h, which needs nothing but Direct3D), and the red
// brush outline.
#pragma once

#include "landscape/terrain_passes.h"

#include <d3d.h>

#include <vector>

struct TerrainVertex {
    float x, y, z, nx, ny, nz;
    DWORD color;
    float tu, tv;
};

struct OutlineVertex {
    float x, y, z, nx, ny, nz, tu, tv;
};

struct TerrainScene {
    // camX/camZ in height-map cells, yaw in degrees.
    explicit TerrainScene(float camX = 20.0f, float camZ = 30.0f, float yaw = 90.0f);

    // Viewport, projection, fog, light, lighting: what the device keeps.
    void SetUpDevice(IDirect3DDevice7* device, int width, int height) const;

    // One frame of the terrain: clear, scene, the passes of `drawMode` (DRAW_MODES),
    // the brush outline around patch vertex (18, 12) with brush size 2 when `outline` is set.
    HRESULT Draw(IDirect3DDevice7* device, int16_t drawMode, bool dither, bool wireBack, bool outline = true) const;

    // Only the solid terrain pass with its clear (the rasteriser's main load): "Map", no outline.
    HRESULT DrawSolid(IDirect3DDevice7* device) const;

    std::vector<TerrainVertex> vertices;
    std::vector<WORD> indices;
    D3DMATRIX view, world;
    D3DLIGHT7 light;
    D3DMATERIAL7 groundMaterial, wireMaterial, brushMaterial;
};
