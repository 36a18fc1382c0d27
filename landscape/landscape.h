// landscape.h -- LANDSCAPE, the control that shows the terrain patch and edits the height map
//
// Units: camera positions in height-map cells; one cell is 2 patch units; one
// height unit is 0.009 patch units; angles in degrees. Matrices are Direct3D
// row-vector matrices (a point p becomes p * M). The patch is 36 x 36 vertices
// cut out of the wrapping grid at the camera; vertex (row r, column c) is
// element 36 r + c and lies at x = 2c - 35, z = 2r - 35.
#pragma once

#include <windows.h>
#include <d3d.h>
#include <stdint.h>

#include "controls/control.h"
#include "landscape/brush_tools.h"
#include "landscape/terrain_passes.h"

constexpr int32_t PATCH_SIZE = 36;                          // vertices along each axis
constexpr int32_t PATCH_VERTICES = PATCH_SIZE * PATCH_SIZE; // 1296
constexpr int32_t PATCH_INDICES = 35 * 35 * 6;              // 7350, two triangles per cell

constexpr DWORD LANDVERTEX_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x152

constexpr D3DCOLOR WATER_COLOR = 0x000000FF;
constexpr D3DCOLOR SHORE_COLOR = 0x00FFFF00;
constexpr D3DCOLOR SKY_COLOR = 0x00007CF0; // clear and fog colour

constexpr float DEGREES_TO_RADIANS = 0.017453289f;

// The camera's eye above the water level, patch units: the original height,
// and how far the Tools keyword lets it rise (the fog follows it, so the
// patch's edges stay hidden up to there).
constexpr float EYE_HEIGHT = 18.0f;
constexpr float EYE_HEIGHT_MAX = 36.0f;

// Land is green by height; from 1760 on the green sum carries into red.
inline D3DCOLOR LandColor(uint16_t height)
{
    return static_cast<D3DCOLOR>((((height / 10u) & 0xFFu) + 80u) << 8);
}

// The patch vertex: 36 bytes, in the order of the vertex format 0x152.
struct LANDVERTEX {
    float x, y, z;    // patch units; y is the height
    float nx, ny, nz; // always (0, 1, 0)
    D3DCOLOR color;   // 0xAARRGGBB, alpha 0
    float tu, tv;     // always 0: no texture is bound
};

// The mouse states of mouseState.
constexpr int32_t MOUSE_NONE = 0;
constexpr int32_t MOUSE_RAISE = 1; // left button held
constexpr int32_t MOUSE_LOWER = 2; // right button held
constexpr int32_t MOUSE_MIDDLE = 3;

// A pick: the patch vertex under the cursor.
struct PICK {
    int32_t row;
    int32_t column;
};

struct LANDSCAPE : CONTROL {
    uint8_t brushSize = 2;     // footprint is (brushSize + 1)^2 vertices, 0..5
    uint8_t brushStrength = 5; // height units per application, 1..15
    int16_t drawMode = DRAWMODE_MAP;
    uint8_t dither = 1;   // device dithering on/off
    uint8_t wireBack = 0; // wire overlay ignores depth
    D3DLIGHT7 light{};
    D3DMATERIAL7 groundMaterial{};
    D3DMATERIAL7 wireMaterial{};
    D3DMATERIAL7 brushMaterial{};
    D3DMATRIX projection{};
    D3DMATRIX world{};
    D3DMATRIX view{};
    int32_t mouseState = MOUSE_NONE;
    uint16_t heldKey = 0;  // virtual-key code of the key held, 0 none
    uint32_t lastTick = 0; // GetTickCount at the previous NAVIGATE, ms
    float camX = 0.0f;     // cells, selects height-map columns
    float camZ = 0.0f;     // cells, selects height-map rows
    float yaw = 90.0f;     // degrees
    LANDVERTEX vertices[PATCH_VERTICES];
    uint16_t indices[PATCH_INDICES];
    float viewPos[PATCH_VERTICES][3]{}; // camera-space x, y, z of each vertex as of the last REBUILD
    // Beyond the original, for the Tools keyword; without it they keep these values.
    BRUSHTOOLS tools;             // brush tool, shape, falloff and the stroke's clock
    float eyeHeight = EYE_HEIGHT; // patch units above the water level
    float fogEye = EYE_HEIGHT;    // the eye height the device's fog range was set for
    uint32_t frameMs = 0;         // the elapsed time the latest NAVIGATE measured, ms

    LANDSCAPE();

    // Wraps the camera, sets the view and world transforms on D3DDevice and
    // refills the patch from the height map. Needs the device. Returns 0.
    int32_t REBUILD();
    // Colours vertex (row, column) as shore when it lies in the patch and is
    // not above water. Returns 0.
    int32_t MARKSHORE(int32_t column, int32_t row);
    // Viewport, projection, fog, light and materials for the current device,
    // then REBUILD. Returns 0.
    int32_t SETUPDEVICE();
    // One frame: camera step, terrain, pick, brush outline and edit.
    // 0 when not visible, a failing BeginScene's result, else EndScene's.
    int32_t DRAW();
    // Moves the camera by the time since the last call (edge bands, arrow
    // keys); REBUILD when it moved. Returns 0.
    int32_t NAVIGATE();
    // The patch vertex under the cursor; 0 with *pick filled, or -1 for none.
    int32_t PICKVERTEX(PICK* pick);
    // Draws the brush outline around the pick and applies one edit by mouseState.
    // -1 when the outline's memory could not be had (nothing drawn, nothing edited).
    int32_t BRUSH(PICK pick);
    // One brush application with footprint corner (C0, R0) in patch coordinates.
    void RAISE(int32_t column, int32_t row);
    void LOWER(int32_t column, int32_t row);

    // The Tools keyword's part of the brush step: the steps due, in the
    // chosen tool, at the pick; REBUILD when a step was made.
    void TOOLEDIT(PICK pick);
    // Brush steps due this frame: one at once when the stroke starts (a click
    // edits), then BRUSH_STEPS_PER_SECOND a second of frame time.
    uint32_t TOOLSTEPS();
    // The round brush's outline: a ring through the outermost cells, on the ground.
    void ROUNDOUTLINE(PICK pick);
    // The fog range for eyeHeight on the device: the original 45..55 at the
    // original height, moved out as far as the eye's line of sight grows.
    void SETFOG();
    // Moves the eye by `units` within EYE_HEIGHT..EYE_HEIGHT_MAX; REBUILD.
    void RAISEEYE(float units);
    // Centres the view on height-map cell (row, column); REBUILD.
    void LOOKAT(int32_t row, int32_t column);
};

// The camera's downward pitch in radians for an eye `eyeHeight` units above
// the water: 30 degrees at the original height, steeper as the eye rises, so
// the line of sight keeps meeting the water near the axis the camera turns about.
float EyePitch(float eyeHeight);

// The LANDSCAPE handler (message table: paint, keys, buttons, wheel, device ready).
int32_t LandscapeHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam);

// Makes the upper-left 3 x 3 block of `matrix` orthonormal, columns taken as
// the axes (X from column 1, Y from column 3 x X, Z = X x Y). Returns it.
D3DMATRIX& Orthonormalize(D3DMATRIX& matrix);

// The one LANDSCAPE (shell/editor_screen.cpp).
extern struct LANDSCAPE LANDSCAPE;
