// file_io.h -- reads of regular files only and all-or-nothing writes for the level tools.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qmtools {

enum class ReadResult { kOk, kMissing, kFailed };

// A regular file open for reading. Anything else -- a directory, FIFO, socket
// or device -- is refused by Open at once: a FIFO is opened without waiting
// for a writer and refused before a read could wait for one.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // kMissing when there is no such file; kFailed (with `error` saying why,
    // naming the path) for anything else that keeps it from being read.
    ReadResult Open(const std::string& path, std::string& error);

    std::uint64_t Size() const { return size_; }

    // Up to `length` bytes at `offset` into `out`: fewer only where the file
    // ends. -1 (with `error` naming the path) when a read fails.
    std::int64_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const;

    // Copies the file from `from` to its end into `out` at `to` onward, through
    // a small buffer, and makes `out` end where the copy ends. Holes that the
    // file system reports stay holes, so a sparse file stays sparse.
    bool CopyTail(std::uint64_t from, int out, std::uint64_t to, std::string& error) const;

    // Closes the file before the object ends: Windows replaces no file that
    // is open, so a file read to be replaced is closed before it is.
    void Close();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string path_;
};

// Writes all of `bytes` at `offset` of `fd`; false (errno set) on failure.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);

enum class Overwrite { kReplace, kRefuse };
enum class WriteResult { kOk, kExists, kFailed };

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and only
// then puts it in place, so that `path` holds either its old content or the new
// one, never a part of it, whenever the writer stops. With Overwrite::kRefuse an
// existing `path` is left alone and the result is kExists (checked at the moment
// of linking, so a file that appears meanwhile is not replaced either). A
// replaced file keeps its permission bits; a symbolic link is followed, so the
// file it points to is the one replaced. On failure no temporary file is left.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Overwrite overwrite,
                                std::string& error);

// The same, with the content written by `fill` into the temporary file's
// descriptor: false (with `error` set, or errno for a plain write failure)
// abandons the write and leaves `path` as it was.
using FileFiller = std::function<bool(int fd, std::string& error)>;
WriteResult WriteFileAtomically(const std::string& path, const FileFiller& fill, Overwrite overwrite,
                                std::string& error);

} // namespace qmtools
