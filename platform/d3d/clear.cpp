// clear.cpp -- rectangle fills of colour and depth
#include "d3d/clear.h"

#include "common/fill16.h"

namespace w32::d3d {

// Fills a clipped rectangle of the colour buffer, the depth buffer or both with one 16-bit value
// each, through FillRect16 with each buffer's own pitch.
void ClearRect(const RenderTarget& rt, int left, int top, int right, int bottom, bool target, uint16_t color,
               bool zbuffer, uint16_t depth)
{
    // A rectangle clipped to nothing, such as left 10 and right 10, fills no pixel.
    if (left >= right || top >= bottom) return;
    if (target) FillRect16(rt.color, rt.pitch, left, top, right, bottom, color);
    // A target with no depth buffer skips the depth fill even when `zbuffer` is set.
    if (zbuffer && rt.depth) FillRect16(rt.depth, rt.depthPitch, left, top, right, bottom, depth);
}

} // namespace w32::d3d
