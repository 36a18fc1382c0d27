// png_codec.cpp -- libpng in memory, with its errors turned into messages.
//
// libpng reports errors by longjmp. The functions that call setjmp here keep
// only trivially destructible locals and every callback is plain C-style code,
// so no C++ destructor is ever skipped by the jump; vectors are sized by the
// C++ wrappers before the jump point and filled through raw pointers.
#include "levelpng/png_codec.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace qmtools {
namespace {

struct ReadContext {
    const PngSource* source;
    std::uint64_t pos;
    char message[256];
};

struct WriteContext {
    std::vector<std::uint8_t>* out;
    char message[256];
};

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
};

enum class Decoded { kPixels, kWrongFormat, kDamaged };

void OnError(png_structp png, png_const_charp message)
{
    // The error pointer is the message buffer of the read or write context.
    char* buffer = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(buffer, 256, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
    // Warnings (a damaged ancillary chunk, an odd gamma) do not affect the samples.
}

void OnRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    char why[200] = "";
    {
        // The message leaves this scope before png_error jumps out of the callback.
        std::string error;
        if (!ctx->source->Read(ctx->pos, out, length, error)) std::snprintf(why, sizeof why, "%s", error.c_str());
    }
    if (why[0] != '\0') png_error(png, why);
    ctx->pos += length;
}

// The ancillary chunks libpng knows: skipped unread, never allocated (their
// checksums are checked beforehand, by CheckPngChunks).
constexpr png_byte kAncillaryChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "tEXt\0tIME\0tRNS\0zTXt";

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

void OnWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        ctx->out->insert(ctx->out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

int Channels(int colorType)
{
    switch (colorType) {
    case kPngRgb: return 3;
    case kPngGreyAlpha: return 2;
    case kPngRgbAlpha: return 4;
    default: return 1;
    }
}

// Reads the header, stops with kWrongFormat when it is not the wanted greyscale
// layout, and otherwise decodes every row into `pixels` (room for width x height
// 16-bit samples) through `rows` (room for height pointers).
Decoded DecodeRaw(ReadContext* ctx, png_uint_32 width, png_uint_32 height, png_bytep pixels, png_bytepp rows,
                  Header* header)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx->message, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return Decoded::kDamaged;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return Decoded::kDamaged;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::kDamaged;
    }
    png_set_read_fn(png, ctx, OnRead);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kAncillaryChunks,
                                static_cast<int>(sizeof kAncillaryChunks / 5));
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    header->colorType = png_get_color_type(png, info);
    if (header->width != width || header->height != height || header->colorType != kPngGrey
        || (header->bitDepth != 8 && header->bitDepth != 16)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::kWrongFormat;
    }
    // Samples are taken as stored: no gamma, no expansion, 16-bit left big-endian.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * (header->bitDepth / 8);
    for (png_uint_32 r = 0; r < height; ++r) rows[r] = pixels + r * stride;
    png_read_image(png, rows);
    // Reading to the end checks the rest of the file too (chunk CRCs, IEND).
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded::kPixels;
}

bool EncodeRaw(WriteContext* ctx, const PngLayout* layout, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx->message, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, ctx, OnWrite, OnFlush);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (layout->colorType == kPngPalette) {
        const int entries = 1 << layout->bitDepth;
        for (int i = 0; i < entries; ++i) {
            const auto v = static_cast<png_byte>(i * 255 / (entries - 1));
            palette[i] = png_color{v, v, v};
        }
        png_set_PLTE(png, info, palette, entries);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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

bool EncodePng(const PngLayout& layout, std::span<const std::uint8_t> rows, std::vector<std::uint8_t>& png,
               std::string& error)
{
    png.clear();
    if (layout.width == 0 || layout.height == 0 || layout.width > 65536 || layout.height > 65536) {
        error =
            "image size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) + " is not supported";
        return false;
    }
    const std::size_t rowBytes =
        (static_cast<std::size_t>(layout.width) * Channels(layout.colorType) * layout.bitDepth + 7) / 8;
    if (rows.size() < rowBytes * layout.height) {
        error = "not enough sample data for the image";
        return false;
    }
    std::vector<png_bytep> pointers(layout.height);
    for (std::uint32_t r = 0; r < layout.height; ++r)
        pointers[r] = const_cast<png_bytep>(rows.data() + r * rowBytes); // libpng only reads them
    WriteContext ctx{&png, {}};
    if (!EncodeRaw(&ctx, &layout, pointers.data())) {
        error = ctx.message;
        png.clear();
        return false;
    }
    return true;
}

namespace {

// How to turn a refused colour type into one that is taken, for the refusal
// message: image editors save an alpha channel unless told not to.
std::string FormatHint(int colorType)
{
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

bool PngSource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const
{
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
    if (got >= 0) error = "the file ends too early"; // it shrank while being read
    return false;
}

bool CheckPngChunks(const PngSource& png, std::string& error)
{
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint64_t at = 8;;) {
        std::uint8_t head[8];
        if (at == png.Size()) {
            error = "the file ends before its IEND chunk";
            return false;
        }
        if (!png.Read(at, head, sizeof head, error)) return false;
        const std::uint32_t length = BigEndian32(head);
        const std::string name = ChunkName(head + 4);
        const std::uint64_t after = png.Size() - at - 8; // bytes after the chunk's length and type
        if (length > 0x7FFFFFFFu) {
            error =
                "the " + name + " chunk claims " + std::to_string(length) + " bytes, more than a PNG chunk can hold";
            return false;
        }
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
        at += 12 + std::uint64_t{length};
        if (name == "IEND") return true;
    }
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
    if (png.Size() < 8 || !png.Read(0, signature, sizeof signature, why) || png_sig_cmp(signature, 0, 8) != 0) {
        error = png.Size() == 0 ? "the file is empty, not a PNG image" : "not a PNG image";
        return false;
    }
    if (!CheckPngChunks(png, why)) {
        error = "the PNG image is damaged: " + why;
        return false;
    }
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 2);
    std::vector<png_bytep> rows(height);
    ReadContext ctx{&png, 0, {}};
    Header header{};
    switch (DecodeRaw(&ctx, width, height, pixels.data(), rows.data(), &header)) {
    case Decoded::kDamaged: error = std::string("the PNG image is damaged: ") + ctx.message; return false;
    case Decoded::kWrongFormat:
        if (header.width != width || header.height != height) {
            error = "the image is " + std::to_string(header.width) + " x " + std::to_string(header.height)
                    + " pixels; it must be " + std::to_string(width) + " x " + std::to_string(height);
        } else if (header.colorType != kPngGrey) {
            error = std::string("the image is ") + ColorTypeName(header.colorType)
                    + "; it must be greyscale (8 or 16 bits, no alpha)" + FormatHint(header.colorType);
        } else {
            error = "the image has " + std::to_string(header.bitDepth) + "-bit greyscale samples; it must have 8 or 16";
        }
        return false;
    case Decoded::kPixels: break;
    }
    bitDepth = header.bitDepth;
    samples.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // PNG stores 16-bit samples big-endian, whatever the host.
        samples[i] = bitDepth == 16 ? static_cast<std::uint16_t>((pixels[2 * i] << 8) | pixels[2 * i + 1]) : pixels[i];
    }
    return true;
}

} // namespace qmtools
