// render_target.h -- the memory a device draws into, without any DirectDraw object
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace w32::d3d {

// RGB565 colour and optional 16-bit depth, rows top to bottom. Pitches are in
// pixels (uint16_t elements). `depth` is null when no z-buffer is attached.
struct RenderTarget {
    uint16_t* color = nullptr;
    int pitch = 0;
    uint16_t* depth = nullptr;
    int depthPitch = 0;
    int width = 0;  // pixels
    int height = 0; // pixels
};

} // namespace w32::d3d
