// png_codec.cpp -- what every build shares: the chunk walk, the header and what is refused.
#include "levelpng/png_codec.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <zlib.h>

#include "levelpng/png_library.h"

namespace qmtools {
namespace {

// Compared with the file's first 8 bytes; the chunk walk starts right after them.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores chunk lengths and checksums most significant byte first.
std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A chunk type for messages: its four letters, anything else as '?'.
std::string ChunkName(const std::uint8_t* type)
{
    std::string name;
    for (int i = 0; i < 4; ++i) name += std::isalpha(type[i]) ? static_cast<char>(type[i]) : '?';
    return name;
}

// A chunk whose type starts with a capital letter is critical: a decoder that
// does not know it cannot read the image. PNG defines these four.
bool IsUnknownCritical(const std::string& name)
{
    // A '?' is never upper case, so such a type is not flagged here; CheckPngChunks refuses it by
    // its own test before calling this.
    return std::isupper(static_cast<unsigned char>(name[0])) && name != "IHDR" && name != "PLTE" && name != "IDAT"
           && name != "IEND";
}

// Samples per pixel; a palette index is one sample, like a grey value, so both fall to the
// default.
int Channels(int colorType)
{
    switch (colorType) {
    case kPngRgb: return 3;
    case kPngGreyAlpha: return 2;
    case kPngRgbAlpha: return 4;
    default: return 1;
    }
}

// The bit depths PNG allows for each colour type.
bool IsValidDepth(int colorType, int bitDepth)
{
    switch (colorType) {
    case kPngGrey: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case kPngPalette: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgbAlpha: return bitDepth == 8 || bitDepth == 16;
    default: return false;
    }
}

// How to turn a refused colour type into one that is taken, for the refusal
// message: image editors save an alpha channel unless told not to.
std::string FormatHint(int colorType)
{
    // For RGB with alpha (6) both parts apply and the ImageMagick part reads 'convert IN.png
    // -alpha off -colorspace Gray OUT.png'; for a palette image only the greyscale part does.
    const bool alpha = colorType == kPngGreyAlpha || colorType == kPngRgbAlpha;
    const bool colour = colorType != kPngGrey && colorType != kPngGreyAlpha;
    std::string hint;
    if (alpha) hint += "; drop the alpha channel (in an image editor: flatten the image or remove its alpha channel";
    if (colour) hint += alpha ? ", and make it greyscale" : "; make it greyscale (in an image editor: a greyscale mode";
    hint += std::string("; with ImageMagick: convert IN.png") + (alpha ? " -alpha off" : "")
            + (colour ? " -colorspace Gray" : "") + " OUT.png)";
    return hint;
}

} // namespace

const char* ColorTypeName(int colorType)
{
    switch (colorType) {
    case kPngGrey: return "greyscale";
    case kPngRgb: return "RGB colour";
    case kPngPalette: return "palette colour";
    case kPngGreyAlpha: return "greyscale with alpha";
    case kPngRgbAlpha: return "RGB colour with alpha";
    default: return "unknown colour type";
    }
}

// Returns the packed bytes of one row, or 0 with `error` set, which callers take as failure. For
// 128 grey pixels of 16 bits: (128 * 1 * 16 + 7) / 8 = 256 bytes, so 128 rows need 32,768 bytes in
// `rowsSize`; the +7 rounds sub-byte rows up to whole bytes.
std::size_t EncodeRowBytes(const PngLayout& layout, std::size_t rowsSize, std::string& error)
{
    if (layout.width == 0 || layout.height == 0 || layout.width > 65536 || layout.height > 65536) {
        error =
            "image size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) + " is not supported";
        return 0;
    }
    const std::size_t rowBytes =
        (static_cast<std::size_t>(layout.width) * Channels(layout.colorType) * layout.bitDepth + 7) / 8;
    if (rowBytes == 0 || rowsSize < rowBytes * layout.height) {
        error = "not enough sample data for the image";
        return 0;
    }
    return rowBytes;
}

bool PngSource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const
{
    // Two comparisons, so `size_ - offset` is only taken once offset is known not to exceed size_
    // and cannot wrap.
    if (offset > size_ || length > size_ - offset) {
        error = "the file ends too early";
        return false;
    }
    if (file_ == nullptr) {
        std::memcpy(out, bytes_.data() + offset, length);
        return true;
    }
    const std::int64_t got = file_->ReadAt(offset, out, length, error);
    if (got == static_cast<std::int64_t>(length)) return true;
    // A non-negative count short of `length` means the file holds fewer bytes than the size taken
    // when the source was made.
    if (got >= 0) error = "the file ends too early"; // it shrank while being read
    return false;
}

bool CheckPngChunks(const PngSource& png, std::string& error)
{
    // One 64 KiB buffer is reused for every chunk's checksum, so memory stays the same however
    // long a chunk claims to be.
    std::vector<std::uint8_t> buffer(1 << 16);
    bool imageData = false, afterImageData = false;
    // Starts at 8, past the signature that DecodeGreyPng checks before calling this.
    for (std::uint64_t at = 8;;) {
        std::uint8_t head[8];
        // Reaching the exact end means the last chunk was not IEND; with fewer than 8 bytes left,
        // the Read below fails instead.
        if (at == png.Size()) {
            error = "the file ends before its IEND chunk";
            return false;
        }
        if (!png.Read(at, head, sizeof head, error)) return false;
        const std::uint32_t length = BigEndian32(head);
        const std::string name = ChunkName(head + 4);
        // The head was just read, so at + 8 is at most Size and this cannot wrap.
        const std::uint64_t after = png.Size() - at - 8; // bytes after the chunk's length and type
        if (length > 0x7FFFFFFFu) {
            error =
                "the " + name + " chunk claims " + std::to_string(length) + " bytes, more than a PNG chunk can hold";
            return false;
        }
        // The 4 are the checksum after the data: a chunk claiming 100 bytes with only 103 bytes
        // after its type is refused.
        if (std::uint64_t{length} + 4 > after) {
            error = "the " + name + " chunk claims " + std::to_string(length) + " bytes, but only "
                    + std::to_string(after) + " follow in the file";
            return false;
        }
        // The checksum covers the type and the data.
        uLong crc = crc32(0L, head + 4, 4);
        for (std::uint64_t done = 0; done < length;) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
            if (!png.Read(at + 8 + done, buffer.data(), piece, error)) return false;
            crc = crc32(crc, buffer.data(), static_cast<uInt>(piece));
            done += piece;
        }
        std::uint8_t stored[4];
        if (!png.Read(at + 8 + length, stored, sizeof stored, error)) return false;
        if (BigEndian32(stored) != static_cast<std::uint32_t>(crc)) {
            error = "the " + name + " chunk fails its checksum";
            return false;
        }
        // Tested after the checksum, so a damaged type byte is reported as a failed checksum, not
        // as a bad name.
        if (name.find('?') != std::string::npos) {
            error = "a chunk's type (" + name + ") is not four letters";
            return false;
        }
        if (IsUnknownCritical(name)) {
            error = "the " + name + " chunk is critical to the image but not one that PNG defines";
            return false;
        }
        // The image data is one run of IDAT chunks: a decoder stops at the
        // first other chunk (a stream that leaves the others out would not).
        if (name == "IDAT" && afterImageData) {
            error = "the image data is broken up by other chunks";
            return false;
        }
        // Updated with the old imageData, so only a chunk after an IDAT sets it: in IHDR, IDAT,
        // tEXt it is set at tEXt, and a later IDAT is refused above.
        afterImageData = afterImageData || (imageData && name != "IDAT");
        imageData = imageData || name == "IDAT";
        if (name == "IEND" && !imageData) {
            error = "the file holds no image data (no IDAT chunk)";
            return false;
        }
        // 12 bytes frame the data: 4 of length, 4 of type and 4 of checksum.
        at += 12 + std::uint64_t{length};
        // Nothing after IEND is read or checked.
        if (name == "IEND") return true;
    }
}

bool ReadPngHeader(const PngSource& png, PngHeader& header, std::string& why)
{
    // The IHDR's length and type (8 bytes) and its 13 bytes of data, read from offset 8, so IHDR
    // must be the first chunk.
    std::uint8_t ihdr[8 + 13];
    if (!png.Read(8, ihdr, sizeof ihdr, why) || BigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) {
        why = "the file does not begin with an IHDR chunk of 13 bytes";
        return false;
    }
    const std::uint8_t* data = ihdr + 8;
    header.width = BigEndian32(data);
    header.height = BigEndian32(data + 4);
    header.bitDepth = data[8];
    header.colorType = data[9];
    // PNG allows widths and heights from 1 to 2^31 - 1.
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu || header.height > 0x7FFFFFFFu) {
        why = "the IHDR chunk gives the size " + std::to_string(header.width) + " x " + std::to_string(header.height);
    } else if (!IsValidDepth(header.colorType, header.bitDepth)) {
        why = "the IHDR chunk gives colour type " + std::to_string(header.colorType) + " with "
              + std::to_string(header.bitDepth) + "-bit samples";
    } else if (data[10] != 0 || data[11] != 0 || data[12] > 1) {
        why = "the IHDR chunk gives an unknown compression, filter or interlace method";
    } else {
        return true;
    }
    return false;
}

bool DecodeGreyPng(std::span<const std::uint8_t> png, std::uint32_t width, std::uint32_t height,
                   std::vector<std::uint16_t>& samples, int& bitDepth, std::string& error)
{
    return DecodeGreyPng(PngSource(png), width, height, samples, bitDepth, error);
}

bool DecodeGreyPng(const PngSource& png, std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t>& samples,
                   int& bitDepth, std::string& error)
{
    std::uint8_t signature[8];
    std::string why;
    // Size is tested first so an empty file gets its own message instead of a read error.
    if (png.Size() < 8 || !png.Read(0, signature, sizeof signature, why)
        || std::memcmp(signature, kSignature, sizeof signature) != 0) {
        error = png.Size() == 0 ? "the file is empty, not a PNG image" : "not a PNG image";
        return false;
    }
    PngHeader header;
    // The chunk walk runs before the header is read, so ReadPngHeader only sees a file whose
    // chunks fit and match their checksums.
    if (!CheckPngChunks(png, why) || !ReadPngHeader(png, header, why)) {
        error = "the PNG image is damaged: " + why;
        return false;
    }
    // Size is checked before colour type, so a wrongly sized colour image is refused for its size.
    if (header.width != width || header.height != height) {
        error = "the image is " + std::to_string(header.width) + " x " + std::to_string(header.height)
                + " pixels; it must be " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (header.colorType != kPngGrey) {
        error = std::string("the image is ") + ColorTypeName(header.colorType)
                + "; it must be greyscale (8 or 16 bits, no alpha)" + FormatHint(header.colorType);
        return false;
    }
    // Greyscale of 1, 2 or 4 bits passes the header check but is refused here.
    if (header.bitDepth != 8 && header.bitDepth != 16) {
        error = "the image has " + std::to_string(header.bitDepth) + "-bit greyscale samples; it must have 8 or 16";
        return false;
    }
    if (!DecodeGreySamples(png, header, samples, why)) {
        error = "the PNG image is damaged: " + why;
        return false;
    }
    // bitDepth is only set once decoding succeeds.
    bitDepth = header.bitDepth;
    return true;
}

} // namespace qmtools
