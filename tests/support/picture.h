// picture.h -- a picture as tests see it: 8-bit RGB pixels, read from and written to PNG, and what to count in it
//
// API (namespace qmtest):
//   Image               width x height, 3 bytes a pixel (R, G, B), rows top to bottom; width 0: no picture.
//   image.Pixel(x, y)   the pixel as COLORREF 0x00BBGGRR, CLR_INVALID outside the picture.
//   ReadPng(path)       any PNG libpng reads, as 8-bit RGB; an empty Image when it cannot be read.
//   WritePng(path, image)  an 8-bit RGB PNG; false when it could not be written.
//   IsRgb8Png(path)     the file itself is a PNG of 8-bit RGB (no alpha, no palette, no 16 bits).
//   Crop(image, rect)   the part inside `rect` (clipped to the picture).
//   CountColour, CountDifferent, FindPixels  pixels of a rectangle that have a colour, that differ
//                       between two pictures, or that a predicate accepts (with their bounding box).
// Rectangles are left/top inside, right/bottom outside, in the picture's pixels.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top to bottom

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb((size_t)w * (size_t)h * 3, 0) {}
    bool Empty() const { return width == 0 || height == 0; }
    RECT Bounds() const { return RECT{0, 0, width, height}; }
    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF colour);
};

Image ReadPng(const std::string& path);
bool WritePng(const std::string& path, const Image& image);
bool IsRgb8Png(const std::string& path);

Image Crop(const Image& image, RECT r);

int CountColour(const Image& image, RECT r, COLORREF colour);
int CountDifferent(const Image& a, const Image& b, RECT r);

// Where the pixels a predicate accepts lie.
struct PixelBox {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive; right < 0 when none
    bool Empty() const { return count == 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
    bool operator==(const PixelBox&) const = default;
};

PixelBox FindPixels(const Image& image, RECT r, const std::function<bool(COLORREF)>& match);

} // namespace qmtest
