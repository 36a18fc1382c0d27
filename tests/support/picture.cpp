// picture.cpp -- 8-bit RGB pictures: PNG in and out through libpng's simplified interface, crops and counts
#include "tests/support/picture.h"

#include <png.h>

#include <algorithm>

namespace qmtest {

COLORREF Image::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    // Rows are stored one after another at three bytes a pixel: in a 640-wide picture, (2, 1)
    // starts at byte (640 + 2) * 3 = 1926.
    const uint8_t* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
    return RGB(p[0], p[1], p[2]);
}

void Image::SetPixel(int x, int y, COLORREF colour)
{
    // Writes outside the picture are dropped without a sign.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
    p[0] = GetRValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetBValue(colour);
}

Image ReadPng(const std::string& path)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return Image();
    // The format is set after the header is read, so libpng converts whatever layout the file has
    // into 8-bit RGB while it finishes reading.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed at width * 3 bytes, the same layout Image uses.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return Image();
    }
    Image image;
    image.width = (int)png.width;
    image.height = (int)png.height;
    image.rgb = std::move(pixels);
    return image;
}

bool WritePng(const std::string& path, const Image& image)
{
    // An empty Image is refused before libpng is asked to write anything.
    if (image.Empty()) return false;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = (png_uint_32)image.width;
    png.height = (png_uint_32)image.height;
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

bool IsRgb8Png(const std::string& path)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    // Only the header is read, and it is freed here because the read is never finished.
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The file's own layout: colour without alpha, palette or 16-bit (linear) channels.
    const bool rgb8 = png.format == PNG_FORMAT_RGB;
    png_image_free(&png);
    return rgb8;
}

static RECT Clip(const Image& image, RECT r)
{
    // For a 640 x 480 picture, {-5, 10, 700, 20} becomes {0, 10, 640, 20}. A rectangle lying
    // wholly outside can come out with right <= left, which Crop checks for.
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, image.width),
                std::min<LONG>(r.bottom, image.height)};
}

Image Crop(const Image& image, RECT r)
{
    r = Clip(image, r);
    if (r.right <= r.left || r.bottom <= r.top) return Image();
    Image part(r.right - r.left, r.bottom - r.top);
    // Each row is copied whole, width * 3 bytes, from source row r.top + y starting at column
    // r.left.
    for (int y = 0; y < part.height; ++y)
        std::copy_n(&image.rgb[((size_t)(r.top + y) * (size_t)image.width + (size_t)r.left) * 3],
                    (size_t)part.width * 3, &part.rgb[(size_t)y * (size_t)part.width * 3]);
    return part;
}

int CountColour(const Image& image, RECT r, COLORREF colour)
{
    int count = 0;
    // `r` is not clipped. Pixels outside read as CLR_INVALID, so they match only when `colour` is
    // CLR_INVALID itself.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.Pixel(x, y) == colour) ++count;
    return count;
}

int CountDifferent(const Image& a, const Image& b, RECT r)
{
    int count = 0;
    // Where both pictures lack a pixel, both read CLR_INVALID and agree. Where their sizes differ,
    // a pixel that lies inside only one of them counts as different.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) ++count;
    return count;
}

PixelBox FindPixels(const Image& image, RECT r, const std::function<bool(COLORREF)>& match)
{
    PixelBox box;
    r = Clip(image, r);
    // The box is inclusive: matches at (3, 4) and (7, 5) give left 3, right 7 and Width() 5. With
    // no match, right stays -1 and count stays 0.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (!match(image.Pixel(x, y))) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

} // namespace qmtest
