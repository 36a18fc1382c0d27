// png_codec_libpng.cpp -- PNG image data through libpng, with its errors turned into messages.
//
// libpng reports errors by longjmp. The functions that call setjmp here keep
// only trivially destructible locals and every callback is plain C-style code,
// so no C++ destructor is ever skipped by the jump; vectors are sized by the
// C++ wrappers before the jump point and filled through raw pointers.
#include "levelpng/png_codec.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

#include "levelpng/png_library.h"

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

// Decodes every row of a PNG with the layout `header` into `pixels` (room for
// width x height samples of its depth) through `rows` (room for height pointers).
bool DecodeRaw(ReadContext* ctx, const PngHeader* header, png_bytep pixels, png_bytepp rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx->message, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, ctx, OnRead);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kAncillaryChunks,
                                static_cast<int>(sizeof kAncillaryChunks / 5));
    png_read_info(png, info);
    // The same bytes as ReadPngHeader read; the rows are sized by them.
    if (png_get_image_width(png, info) != header->width || png_get_image_height(png, info) != header->height
        || png_get_bit_depth(png, info) != header->bitDepth || png_get_color_type(png, info) != header->colorType)
        png_error(png, "libpng reads another header");
    // Samples are taken as stored: no gamma, no expansion, 16-bit left big-endian.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(header->width) * (header->bitDepth / 8);
    for (png_uint_32 r = 0; r < header->height; ++r) rows[r] = pixels + r * stride;
    png_read_image(png, rows);
    // Reading to the end checks the rest of the file too (chunk CRCs, IEND).
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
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

bool EncodePng(const PngLayout& layout, std::span<const std::uint8_t> rows, std::vector<std::uint8_t>& png,
               std::string& error)
{
    png.clear();
    const std::size_t rowBytes = EncodeRowBytes(layout, rows.size(), error);
    if (rowBytes == 0) return false;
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

bool DecodeGreySamples(const PngSource& png, const PngHeader& header, std::vector<std::uint16_t>& samples,
                       std::string& why)
{
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    std::vector<png_byte> pixels(count * (header.bitDepth / 8));
    std::vector<png_bytep> rows(header.height);
    ReadContext ctx{&png, 0, {}};
    if (!DecodeRaw(&ctx, &header, pixels.data(), rows.data())) {
        why = ctx.message;
        return false;
    }
    samples.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // PNG stores 16-bit samples big-endian, whatever the host.
        samples[i] =
            header.bitDepth == 16 ? static_cast<std::uint16_t>((pixels[2 * i] << 8) | pixels[2 * i + 1]) : pixels[i];
    }
    return true;
}

} // namespace qmtools
