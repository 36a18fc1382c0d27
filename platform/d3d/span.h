// span.h -- the routines that fill one row of a triangle
//
// The traversal (triangle_raster.cpp) cuts a triangle into rows and hands them
// all at once to the routine chosen for the current pixel state (picked when
// the state changes, never per pixel), so that a routine sets up its
// constants once per triangle.
#pragma once

#include <stdint.h>

#include "d3d/pixel_shade.h"
#include "d3d/render_target.h"

namespace w32::d3d {

// One row of a triangle: pixels [x0, x1) of row y, already cut to the viewport.
struct RowSpan {
    int y, x0, x1;
};

// The rows of one triangle and where they go.
struct SpanBatch {
    const TrianglePlanes* planes;
    RenderTarget target;
    const RowSpan* rows;
    int count;
};

// The attributes at pixel (x, y); every span routine starts its rows with
// this very expression so that all of them see the same values.
inline void RowStart(const TrianglePlanes& p, int x, int y, float a[kAttributeCount])
{
    float fx = (float)x - p.ox, fy = (float)y - p.oy;
    for (int k = 0; k < kAttributeCount; ++k) a[k] = p.a0[k] + p.ax[k] * fx + p.ay[k] * fy;
}

// Attributes along a row in fixed point: every 16 pixels (counted from the
// row's first pixel) a base value is rounded from the float plane, and the
// pixels in between add a rounded per-pixel step times their place in the
// group. Every operation saturates to 16 bits (the rounding, the product, the
// sum), so no value wraps, and the result is clamped to the triangle's own
// vertex values: the float plane and a rounded step taken up to fifteen times
// overshoot them by some units, and fog and alpha have no headroom above 1.
// The vector routines hold those 16 pixels in one register; the scalar one
// computes the same numbers.
struct RowStepper {
    float start[kAttributeCount]; // fixed-point scale, at the row's first pixel
    float slope[kAttributeCount]; // fixed-point scale, per pixel
    int16_t step[kAttributeCount];
    int16_t lo[kAttributeCount], hi[kAttributeCount]; // the triangle's vertex values, within 0..one

    void Triangle(const TrianglePlanes& p)
    {
        for (int k = 0; k < kAttributeCount; ++k) {
            slope[k] = p.ax[k] * AttributeScale(k);
            step[k] = (int16_t)RoundToInt(std::clamp(slope[k], -32768.0f, 32767.0f));
            AttributeRange(p, k, &lo[k], &hi[k]);
        }
    }
    void Row(const TrianglePlanes& p, int x, int y)
    {
        float a[kAttributeCount];
        RowStart(p, x, y, a);
        for (int k = 0; k < kAttributeCount; ++k) start[k] = a[k] * AttributeScale(k);
    }
    // Base value of the group of 16 starting at pixel i (a multiple of 16).
    int Base(int k, int i) const { return Saturate16(RoundToInt(start[k] + slope[k] * (float)i)); }
    // The step from the base to the pixel n places further on (0..15).
    int Offset(int k, int n) const { return Saturate16(step[k] * n); }
    // The value n places on from the group's `base`.
    int Value(int k, int base, int n) const { return std::clamp(base + Offset(k, n), (int)lo[k], (int)hi[k]); }
};

using SpanFn = void (*)(const PixelState& state, const SpanBatch& batch);

// The reference's routine for `state`; each family's selector has this
// shape (the table of families, raster_family.h, lists them).
SpanFn SelectScalarSpan(const PixelState& state);

} // namespace w32::d3d
