// png_file.h -- RGB565 pictures to 8-bit RGB PNG files
#pragma once

#include <stdint.h>

namespace w32::host {

// Each channel widened by bit replication (rgb565.h). False when the file
// cannot be written.
bool WritePng565(const char* path, const uint16_t* pixels, int pitch, int width, int height);

} // namespace w32::host
