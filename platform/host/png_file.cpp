// png_file.cpp -- RGB565 pictures to 8-bit RGB PNG files (libpng's simplified interface)
#include "host/png_file.h"

#include "common/rgb565.h"

#include <png.h>

#include <vector>

namespace w32::host {

bool WritePng565(const char* path, const uint16_t* pixels, int pitch, int width, int height)
{
    // Rejects a missing path or pixels, or an empty size, before allocating anything.
    if (!path || width <= 0 || height <= 0 || !pixels) return false;
    // Output rows are packed at 3 bytes a pixel, while source rows step by pitch in pixels.
    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    png_byte* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<png_byte>(Red8(src[x]));
            *out++ = static_cast<png_byte>(Green8(src[x]));
            *out++ = static_cast<png_byte>(Blue8(src[x]));
        }
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 makes libpng derive the packed stride from the width and format. A nonzero
    // result means the file was written.
    return png_image_write_to_file(&png, path, 0, rgb.data(), 0, nullptr) != 0;
}

} // namespace w32::host
