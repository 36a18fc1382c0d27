// memory_device.h -- a device over plain memory, for tests and benchmarks
//
// The same IDirect3DDevice7 as the one CreateDevice makes, but drawing into
// memory the caller owns (it must outlive the device). GetRenderTarget answers
// DDERR_NOTFOUND because there is no surface.
#pragma once

#include <d3d.h>

#include "d3d/render_target.h"
#include "d3d/span_path.h"

namespace w32::d3d {

HRESULT CreateMemoryDevice(const RenderTarget& target, IDirect3DDevice7** device);

// Pins one family of raster routines, a row of FamilyTable() (raster_family.h),
// so that tests run each family the processor has; null goes back to the
// fastest (the default), and a family the processor lacks draws as the
// reference. Every family draws the same pixels.
void UseSpanPath(SpanPath family);

// For tests of the shaded values: while `attribute` is one of kRed, kGreen,
// kBlue, kAlpha, kFog (vertex_stage.h), every draw writes at each pixel,
// instead of a colour, that attribute's value as the pixel routines hand it
// to shading: colour channels 8.7 (0..32640), alpha and fog factor Q15
// (0..32767). The depth test passes always (depth is written as the state
// says); blending, fog and dither do not apply. Any other value (-1) draws
// normally again. Read when a device resolves its state for a draw.
void ProbeAttribute(int attribute);

} // namespace w32::d3d
