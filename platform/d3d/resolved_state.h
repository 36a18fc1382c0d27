// resolved_state.h -- the device state in the form the pipeline stages use
//
// Built from DeviceState by ResolveState whenever a setting changed since the
// last draw: combined matrices, the enabled lights, fog constants, the viewport
// as floats and the pixel routine's constants. Colours are 0..255 floats.
#pragma once

#include <stdint.h>

#include "d3d/device_state.h"

namespace w32::d3d {

struct ResolvedLight {
    int type;          // D3DLIGHT_POINT, SPOT or DIRECTIONAL
    float position[3]; // world space (point, spot)
    float toLight[3];  // world space, unit length, toward the light (directional)
    float spotAxis[3]; // world space, unit length, the spot's direction
    float diffuse[3];  // 0..1
    float ambient[3];  // 0..1
    float range;       // world units
    float att0, att1, att2;
    float falloff;
    float cosHalfTheta; // inner cone
    float cosHalfPhi;   // outer cone
};

// What the vertex stage needs: transform, lighting, fog.
struct VertexState {
    float world[4][4];
    float worldView[4][4];
    float worldViewProj[4][4];
    float normalMatrix[3][3]; // inverse transpose of the world's 3x3 block

    bool lighting;
    bool normalizeNormals;
    int diffuseSource, ambientSource, emissiveSource; // D3DMCS_*, already falling back to MATERIAL
                                                      // when COLORVERTEX is off
    float materialDiffuse[4];                         // r, g, b, a, 0..1
    float materialAmbient[3];
    float materialEmissive[3];
    float globalAmbient[3]; // D3DRENDERSTATE_AMBIENT, 0..1
    int lightCount;
    ResolvedLight lights[kMaxActiveLights];

    int fogMode; // D3DFOG_NONE when no fog is applied
    bool rangeFog;
    float fogStart, fogEnd, fogDensity;

    bool flatShading;
};

// The viewport and clip rectangle the rasteriser uses.
struct ViewportState {
    float x, y, width, height;                    // pixels
    float minZ, maxZ;                             // 0..1
    int clipLeft, clipTop, clipRight, clipBottom; // viewport ∩ target; right/bottom exclusive
};

// What every written pixel goes through: depth test, fog, blend, dither.
struct PixelState {
    bool depthTest; // false: no depth buffer access at all
    bool depthWrite;
    int depthFunc; // D3DCMP_*
    bool fog;
    float fogColor[3]; // 0..255
    int fogFixed[3];   // fog colour in 8.7 fixed point
    bool blend;
    int srcBlend, dstBlend;       // D3DBLEND_*, BOTHSRCALPHA forms already expanded
    int threshold[4][4];          // t·256 added before truncation to RGB565: 128 everywhere, or the Bayer pattern
    uint16_t thresholdRow[4][20]; // threshold[y][x & 3] for x = 0..19, so that 16 in a row load at once
    int probe;                    // a test hook (ProbeAttribute): the attribute written instead of the colour; -1 none
};

struct PrimitiveState {
    int fillMode; // D3DFILL_*
    int cullMode; // D3DCULL_*
};

struct ResolvedState {
    VertexState vertex;
    ViewportState viewport;
    PixelState pixel;
    PrimitiveState primitive;
};

// `hasDepthBuffer`: the target has a z-buffer now; without one the depth test is off.
void ResolveState(const DeviceState& state, int targetWidth, int targetHeight, bool hasDepthBuffer, ResolvedState* out);

// 4 x 4 ordered dither thresholds t·256, t = (Bayer value + 0.5) / 16.
extern const int kBayerThreshold[4][4];

} // namespace w32::d3d
