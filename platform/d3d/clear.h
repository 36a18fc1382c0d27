// clear.h -- filling the render target and the depth buffer
#pragma once

#include "d3d/render_target.h"

namespace w32::d3d {

// Fills [left, right) × [top, bottom), already clipped to the target, with
// `color` (RGB565) when `target` is set and `depth` when `zbuffer` is set.
void ClearRect(const RenderTarget& rt, int left, int top, int right, int bottom, bool target, uint16_t color,
               bool zbuffer, uint16_t depth);

} // namespace w32::d3d
