// png_codec.h -- PNG encoding and strict greyscale decoding in memory.
//
// The system's PNG library does the image data (libpng on Linux, the Windows
// Imaging Component on Windows); what is refused, and why, is decided here
// before it is asked, so both say the same.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/file_io.h"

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
// the library refuses the layout or the data is too short. The Windows build
// writes 8- and 16-bit greyscale only, not interlaced: what levelpng writes.
bool EncodePng(const PngLayout& layout, std::span<const std::uint8_t> rows, std::vector<std::uint8_t>& png,
               std::string& error);

// Where a PNG is read from: bytes in memory, or a file read piece by piece,
// so that a large file never has to fit in memory.
class PngSource {
public:
    explicit PngSource(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    explicit PngSource(const InputFile& file) : file_(&file), size_(file.Size()) {}

    std::uint64_t Size() const { return size_; }
    // Exactly `length` bytes at `offset`; false when the source ends before or
    // a read fails (`error` then says which).
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const;

private:
    std::span<const std::uint8_t> bytes_;
    const InputFile* file_ = nullptr;
    std::uint64_t size_;
};

// Walks the chunks of a PNG (after its signature) up to IEND and checks that
// each one's length fits in what the file holds, that its checksum matches,
// that its type is four letters and no critical one that PNG does not define,
// and that the IDAT chunks are there and follow one another, before anything
// the chunks claim is allocated. libpng itself would allocate an ancillary
// chunk's claimed length before reading it, and only warns when an ancillary
// chunk's checksum fails.
bool CheckPngChunks(const PngSource& png, std::string& error);

// Decodes a greyscale PNG of exactly width x height with 8 or 16 bits per
// sample into `samples` (row-major, values 0..255 or 0..65535) and reports its
// bit depth. Anything else -- not a PNG, a chunk that claims more than the file
// holds or fails its checksum, cut short, another size, colour type or depth --
// is refused with `error` saying which; the chunks are checked before anything
// is decoded, and ancillary chunks (text, colour profiles ...) are skipped
// unread, so memory stays bounded by the image whatever the file holds.
bool DecodeGreyPng(const PngSource& png, std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t>& samples,
                   int& bitDepth, std::string& error);
bool DecodeGreyPng(std::span<const std::uint8_t> png, std::uint32_t width, std::uint32_t height,
                   std::vector<std::uint16_t>& samples, int& bitDepth, std::string& error);

// "greyscale", "RGB", ... for messages.
const char* ColorTypeName(int colorType);

} // namespace qmtools
