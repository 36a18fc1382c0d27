// image_stream_wic.cpp -- the image's chunks of a PNG as a read-only IStream.
#include "levelpng/image_stream_wic.h"

#include <algorithm>
#include <cstring>

namespace qmtools {
namespace {

// Stream positions 0..7 are always the file's signature bytes, copied directly; positions from 8
// on come from the image chunks.
constexpr std::uint64_t kSignatureBytes = 8;

bool IsImageChunk(const std::uint8_t* type)
{
    // Only these chunks reach the reader; every other chunk is skipped as if it were absent.
    return std::memcmp(type, "IHDR", 4) == 0 || std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0;
}

} // namespace

HRESULT STDMETHODCALLTYPE ImageChunkStream::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ImageChunkStream::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE ImageChunkStream::Release()
{
    const LONG left = InterlockedDecrement(&references_);
    // The last release deletes the object, so it must have been created with new.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// Walks cursor.fileAt forward over other chunks until it rests on an image chunk and records that
// chunk's whole size; returns false only when a read fails, with the message in readError_.
bool ImageChunkStream::Settle(Cursor& cursor)
{
    for (;;) {
        if (cursor.fileAt + 12 > png_.Size()) {
            cursor.end = true; // no IEND: CheckPngChunks refuses such a file before
            cursor.size = 0;
            return true;
        }
        std::uint8_t head[8];
        if (!png_.Read(cursor.fileAt, head, sizeof head, readError_)) return false;
        // A chunk is its 4-byte big-endian data length plus 12 bytes of length, type and CRC: an
        // IDAT whose length bytes are 00 00 20 00 spans 8,204 file bytes.
        const std::uint64_t size =
            12 + ((std::uint64_t{head[0]} << 24) | (std::uint64_t{head[1]} << 16) | (head[2] << 8) | head[3]);
        if (IsImageChunk(head + 4)) {
            cursor.size = size;
            cursor.iend = std::memcmp(head + 4, "IEND", 4) == 0;
            return true;
        }
        cursor.fileAt += size;
    }
}

bool ImageChunkStream::Locate(std::uint64_t at)
{
    // The cursor only walks forward, so an unsettled cursor or a backward seek restarts from the
    // first chunk.
    if (!settled_ || at < cursor_.streamAt) {
        cursor_ = Cursor{};
        settled_ = Settle(cursor_);
        if (!settled_) return false;
    }
    while (at >= cursor_.streamAt + cursor_.size) {
        // False here, past IEND or the file's end, is what Read treats as the end of the stream.
        if (cursor_.iend || cursor_.end) return false;
        cursor_.streamAt += cursor_.size;
        cursor_.fileAt += cursor_.size;
        if (!Settle(cursor_)) {
            settled_ = false;
            return false;
        }
    }
    return true;
}

bool ImageChunkStream::TotalSize(std::uint64_t& size)
{
    // A cursor of its own, so asking for the size leaves cursor_ and the read position alone; the
    // size counts through the IEND chunk.
    Cursor cursor;
    if (!Settle(cursor)) return false;
    while (!cursor.iend && !cursor.end) {
        cursor.streamAt += cursor.size;
        cursor.fileAt += cursor.size;
        if (!Settle(cursor)) return false;
    }
    size = cursor.streamAt + cursor.size;
    return true;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Read(void* out, ULONG length, ULONG* done)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    ULONG copied = 0;
    HRESULT result = S_OK;
    // Each pass copies at most to the end of the signature or of the current chunk, so a request
    // spanning chunks takes several passes and skips the file bytes between them.
    while (copied < length) {
        std::uint64_t from = 0, piece = 0;
        if (position_ < kSignatureBytes) {
            from = position_;
            piece = kSignatureBytes - position_;
        } else if (Locate(position_)) {
            from = cursor_.fileAt + (position_ - cursor_.streamAt);
            piece = cursor_.streamAt + cursor_.size - position_;
        } else {
            if (!readError_.empty()) result = STG_E_READFAULT;
            break;
        }
        piece = std::min<std::uint64_t>(piece, length - copied);
        if (!png_.Read(from, bytes + copied, static_cast<std::size_t>(piece), readError_)) {
            result = STG_E_READFAULT;
            break;
        }
        position_ += piece;
        copied += static_cast<ULONG>(piece);
    }
    if (done != nullptr) *done = copied;
    // A short read with no failure means the end was reached, reported as S_FALSE with the count
    // in *done.
    if (result == S_OK && copied < length) result = S_FALSE; // the end of the stream
    return result;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Write(const void*, ULONG, ULONG* done)
{
    if (done != nullptr) *done = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    std::int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case STREAM_SEEK_END: {
        std::uint64_t size = 0;
        if (!TotalSize(size)) return STG_E_READFAULT;
        base = static_cast<std::int64_t>(size);
        break;
    }
    default: return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t target = base + move.QuadPart;
    // A negative target is refused and leaves the position unchanged; a position past the end is
    // accepted and later reads zero bytes with S_FALSE.
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Stat(STATSTG* stat, DWORD)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::uint64_t size = 0;
    if (!TotalSize(size)) return STG_E_READFAULT;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size;
    stat->grfMode = STGM_READ;
    return S_OK;
}

// A read-only stream of a file that is being read: nothing of this is offered.
HRESULT STDMETHODCALLTYPE ImageChunkStream::SetSize(ULARGE_INTEGER)
{
    return STG_E_ACCESSDENIED;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Commit(DWORD)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Revert()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE ImageChunkStream::Clone(IStream** copy)
{
    if (copy != nullptr) *copy = nullptr;
    return E_NOTIMPL;
}

} // namespace qmtools
