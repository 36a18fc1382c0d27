// terrain_passes.h -- the drawing modes and the passes each draws: the one place a mode is defined
//
// The LANDSCAPE draws its frames through DrawTerrainPasses; so do the Direct3D
// benchmarks and tests (bench/terrain_scene.cpp), which iterate DRAW_MODES.
// Needs nothing but the Direct3D 7 interface.
#pragma once

#include <d3d.h>

#include <stdint.h>

// The drawing modes of LANDSCAPE::drawMode.
constexpr int16_t DRAWMODE_MAP = 1;
constexpr int16_t DRAWMODE_MAPWIRE = 2;
constexpr int16_t DRAWMODE_WIREFRAME = 3;

// What a drawing mode draws: the ground filled or as lines, then perhaps the
// wire overlay that darkens the mesh edges of the filled ground.
struct DRAWMODEPASSES {
    int16_t mode;
    const char* name; // as the View menu and the benchmarks call it
    D3DFILLMODE ground;
    bool wireOverlay;
};

constexpr DRAWMODEPASSES DRAW_MODES[] = {
    {DRAWMODE_MAP, "Map", D3DFILL_SOLID, false},
    {DRAWMODE_MAPWIRE, "Map Wireframe", D3DFILL_SOLID, true},
    {DRAWMODE_WIREFRAME, "Wireframe", D3DFILL_WIREFRAME, false},
};

// The mode's passes; a mode not in DRAW_MODES draws the ground as lines, nothing more.
const DRAWMODEPASSES& PassesOf(int16_t drawMode);

// The terrain patch as the device draws it.
struct TERRAINMESH {
    DWORD vertexFormat;
    void* vertices;
    DWORD vertexCount;
    WORD* indices;
    DWORD indexCount;
};

// The look of the passes: materials, dithering and whether the overlay ignores depth.
struct TERRAINLOOK {
    D3DMATERIAL7* groundMaterial;
    D3DMATERIAL7* wireMaterial;
    bool dither;
    bool wireBack;
};

// Inside a begun scene: sets the device state and draws the passes of `drawMode`.
void DrawTerrainPasses(IDirect3DDevice7* device, int16_t drawMode, const TERRAINLOOK& look, const TERRAINMESH& mesh);

// Inside a begun scene, after the passes: the state the brush outline is drawn in
// (its material's colour, shown through hills in front of it).
void BeginBrushOutline(IDirect3DDevice7* device, D3DMATERIAL7* brushMaterial);
