// png_codec.h -- PNG encoding and strict greyscale decoding in memory (libpng).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qmtools {

// PNG colour types, as the file's header numbers them.
enum PngColorType : int {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgbAlpha = 6,
};

struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 8;
    int colorType = kPngGrey;
    bool interlaced = false;
};

// Encodes rows of raw PNG samples (`layout.height` rows, each packed as the PNG
// format packs it: 16-bit samples big-endian, sub-byte samples high bits first;
// a palette image gets a grey ramp palette). Returns false with `error` set if
// libpng refuses the layout or the data is too short.
bool EncodePng(const PngLayout& layout, std::span<const std::uint8_t> rows,
               std::vector<std::uint8_t>& png, std::string& error);

// Decodes a greyscale PNG of exactly width x height with 8 or 16 bits per
// sample into `samples` (row-major, values 0..255 or 0..65535) and reports its
// bit depth. Anything else -- not a PNG, damaged or cut short, another size,
// colour type or depth -- is refused with `error` saying which, and the header
// is checked before any pixel is decoded.
bool DecodeGreyPng(std::span<const std::uint8_t> png, std::uint32_t width, std::uint32_t height,
                   std::vector<std::uint16_t>& samples, int& bitDepth, std::string& error);

// "greyscale", "RGB", ... for messages.
const char* ColorTypeName(int colorType);

}  // namespace qmtools
