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

// Which span routines fill triangles: the vectorised ones where the processor
// has them (the default), or the scalar reference. The results are identical;
// tests draw with both.
void UseScalarSpans(bool scalar);
bool VectorSpansAvailable();

// Pins one family of span routines (UseScalarSpans(false) goes back to
// kBest), so that tests run each vector family the processor has.
void UseSpanPath(SpanPath path);
bool SpanPathAvailable(SpanPath path);

} // namespace w32::d3d
