// span.h -- the routines that fill one row of a triangle
//
// The traversal (triangle_raster.cpp) cuts a triangle into spans and hands
// each to the routine chosen for the current pixel state; the routine is picked
// when the state changes, never per pixel.
#pragma once

#include <stdint.h>

#include "pixel_shade.h"

namespace w32::d3d {

struct Span {
    uint16_t* color;  // first pixel of the span
    uint16_t* depth;  // its depth value, or null without a depth test
    int count;        // pixels, > 0
    int x, y;         // position of the first pixel (dither phase)
    int64_t z, zx;    // 16.12 depth at the first pixel and its step per pixel
    float a[kAttributeCount];  // attributes at the first pixel
    float ax[kAttributeCount]; // their step per pixel
};

using SpanFn = void (*)(const PixelState& state, const Span& span);

// The routine for `state`; the scalar reference when `scalar` is set or the
// processor lacks the vector instructions.
SpanFn SelectSpan(const PixelState& state, bool scalar);

SpanFn SelectScalarSpan(const PixelState& state);
SpanFn SelectVectorSpan(const PixelState& state); // null when unavailable
bool VectorSpanSupported();

} // namespace w32::d3d
