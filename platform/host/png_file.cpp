// png_file.cpp -- RGB565 pictures to 8-bit RGB PNG files (libpng)
#include "host/png_file.h"

#include "common/rgb565.h"

#include <png.h>
#include <stdio.h>

#include <vector>

namespace w32::host {

bool WritePng565(const char* path, const uint16_t* pixels, int pitch, int width, int height)
{
    if (!path || width <= 0 || height <= 0 || !pixels) return false;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(file);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = static_cast<png_byte>(Red8(src[x]));
            row[x * 3 + 1] = static_cast<png_byte>(Green8(src[x]));
            row[x * 3 + 2] = static_cast<png_byte>(Blue8(src[x]));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

} // namespace w32::host
