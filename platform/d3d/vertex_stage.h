// vertex_stage.h -- per-vertex work: fetch, transform, lighting, fog, clip codes
#pragma once

#include <stdint.h>

#include "d3d/resolved_state.h"

namespace w32::d3d {

// Byte layout of a flexible vertex format: position (3 floats), then normal
// (3 floats), diffuse DWORD, specular DWORD, texture coordinates (2 floats
// each), each present only when its bit is set.
struct VertexFormat {
    int stride;   // bytes
    int normal;   // byte offset or -1
    int diffuse;  // byte offset or -1
    int specular; // byte offset or -1
};

// False for formats this device does not draw (pre-transformed XYZRHW,
// blend weights, texture coordinate sizes other than 2).
bool ParseVertexFormat(DWORD fvf, VertexFormat* format);

// Attributes carried from the vertices to the pixels, in this order.
enum Attribute { kRed, kGreen, kBlue, kAlpha, kFog, kAttributeCount };

// Clip planes, as bits of ClipVertex::clip. The guard band lets triangles
// reach this many viewport half-widths beyond the viewport before they are
// clipped; the rasteriser cuts the rest with the viewport rectangle.
constexpr float kGuardBand = 4.0f;
enum ClipPlane : uint8_t {
    kClipNear = 1,      // z < 0
    kClipFar = 2,       // z > w
    kClipLeft = 4,      // x < -G·w
    kClipRight = 8,     // x > G·w
    kClipBottom = 16,   // y < -G·w
    kClipTop = 32,      // y > G·w
    kClipW = 64,        // w too small to divide by
    kClipInvalid = 128, // a coordinate is not a finite number: the primitive is dropped
};

struct ClipVertex {
    float x, y, z, w;            // clip space
    float attr[kAttributeCount]; // colour and alpha 0..255, fog 0 (fogged) .. 1 (clear)
    uint8_t clip;                // ClipPlane bits this vertex is outside of
    uint8_t outside;             // the same for the screen's own planes (x, y in ±w), for rejection
};

void ComputeClipCodes(ClipVertex* v);

// Transforms and lights `count` vertices of `format` read from `data`.
void ProcessVertices(const VertexState& state, const VertexFormat& format, const uint8_t* data, int count,
                     ClipVertex* out);

// One vertex: the reference the four-at-once routine matches bit for bit.
void ProcessVertex(const VertexState& state, const VertexFormat& format, const uint8_t* data, ClipVertex* out);

// Fog factor 0..1 at eye distance d under the state's vertex fog mode.
float FogFactor(const VertexState& state, float d);

// Four vertices in the lanes of SSE registers, operation for operation the
// arithmetic of ProcessVertex; for every state without spot lights.
bool FourAtOnceApplies(const VertexState& state);
void ProcessFourVertices(const VertexState& state, const VertexFormat& format, const uint8_t* data, ClipVertex* out);

} // namespace w32::d3d
