// image_stream_wic.h -- a PNG as the Windows Imaging Component is given it: the image's chunks only.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <string>

#include "levelpng/png_codec.h"

namespace qmtools {

// A read-only IStream over a PNG whose chunks have been checked
// (CheckPngChunks): its signature and its IHDR, IDAT and IEND chunks, read
// from the source piece by piece as the decoder asks. No other chunk reaches
// the decoder, so that, as on Linux, no gamma or transparency is applied to the
// samples, no text or colour profile is loaded, and memory stays bounded
// whatever those chunks hold. A PLTE chunk means nothing in a greyscale image
// and is left out too. Created with one reference, owned by the creator.
class ImageChunkStream final : public IStream {
public:
    explicit ImageChunkStream(const PngSource& png) : png_(png) {}

    // The source's message when a read failed, else empty.
    const std::string& ReadError() const { return readError_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* out, ULONG length, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG length, ULONG* done) override;

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER length, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    // One kept chunk: where it starts in the stream and in the file, and its
    // whole size (length, type, data and checksum). `end` once past IEND.
    struct Cursor {
        std::uint64_t streamAt = 8;
        std::uint64_t fileAt = 8;
        std::uint64_t size = 0;
        bool iend = false;
        bool end = false;
    };

    ~ImageChunkStream() = default;

    // Moves `cursor` from the file position it holds to the next kept chunk.
    bool Settle(Cursor& cursor);
    // Puts cursor_ on the kept chunk that holds stream position `at`; false at
    // the end of the stream or when a read fails (readError_ then says why).
    bool Locate(std::uint64_t at);
    // The stream's whole size; false when a read fails.
    bool TotalSize(std::uint64_t& size);

    const PngSource& png_;
    LONG references_ = 1;
    std::uint64_t position_ = 0;
    Cursor cursor_;
    bool settled_ = false;
    std::string readError_;
};

} // namespace qmtools
