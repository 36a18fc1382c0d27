// png_library.h -- what the PNG library's own file gives png_codec.cpp, and what they share.
//
// The chunk walk, the header and the refusals are the same everywhere
// (png_codec.cpp); encoding and decoding the image data is the system's PNG
// library: libpng on Linux (png_codec_libpng.cpp), the Windows Imaging
// Component on Windows (png_codec_wic.cpp). Each of those also defines EncodePng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelpng/png_codec.h"

namespace qmtools {

// The image's layout as its IHDR chunk gives it.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
};

// The header of a PNG whose signature and chunks have been checked
// (CheckPngChunks): the first chunk must be a valid IHDR. False with `why`
// saying what is wrong with it.
bool ReadPngHeader(const PngSource& png, PngHeader& header, std::string& why);

// Decodes the image data of a checked PNG whose header is `header`, greyscale
// of 8 or 16 bits, into `samples` (row-major, width x height, taken as stored:
// no gamma or other transformation). False with `why` when the data does not
// decode.
bool DecodeGreySamples(const PngSource& png, const PngHeader& header, std::vector<std::uint16_t>& samples,
                       std::string& why);

// Bytes in one row of packed samples of `layout`, or 0 with `error` set when
// EncodePng cannot take the layout's size or `rows` is too short for it.
std::size_t EncodeRowBytes(const PngLayout& layout, std::size_t rowsSize, std::string& error);

} // namespace qmtools
