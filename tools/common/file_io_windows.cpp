// file_io_windows.cpp -- Windows implementation of the tools' file reads and atomic writes.
//
// The same promises as the POSIX one (file_io.h) with what Windows offers:
// descriptors of the C runtime, a temporary file created new beside the
// target, flushed with _commit, then moved over the target by MoveFileEx,
// which replaces it in one step (or, when replacing is refused, fails on a
// file that exists by then). Windows keeps no permission bits to carry over,
// and its links are not followed here.
#include "common/file_io.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qmtools {
namespace {

std::string Describe(const std::string& what, const std::string& path, int err)
{
    return what + " '" + path + "': " + std::strerror(err);
}

// The system text is stripped of trailing newlines and full stops so it reads as the end of one
// sentence; with no text it falls back to the error number.
std::string DescribeWin32(const std::string& what, const std::string& path, DWORD err)
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, text, sizeof text,
                   nullptr);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "error " + std::to_string(err);
    return what + " '" + path + "': " + message;
}

std::string DirectoryOf(const std::string& path)
{
    // Either separator counts, e.g. "maps\\a.dat" gives "maps" and a bare "a.dat" gives ".".
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SeekTo(int fd, std::uint64_t offset)
{
    return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

} // namespace

// Writes through the descriptor's position after one seek; each call takes at most 1 GiB because
// _write takes an unsigned count and returns an int, and a zero return sets EIO so the caller
// still finds a meaningful errno.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    if (!SeekTo(fd, offset)) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = _write(fd, bytes.data() + done, chunk);
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

InputFile::~InputFile()
{
    Close();
}

void InputFile::Close()
{
    if (fd_ >= 0) _close(fd_);
    fd_ = -1;
}

ReadResult InputFile::Open(const std::string& path, std::string& error)
{
    Close();
    size_ = 0;
    path_ = path;
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::kMissing;
        error = Describe("cannot open", path, errno);
        return ReadResult::kFailed;
    }
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0) {
        error = Describe("cannot inspect", path, errno);
        _close(fd);
        return ReadResult::kFailed;
    }
    if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        error = "cannot read '" + path + "': not a regular file";
        return ReadResult::kFailed;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return ReadResult::kOk;
}

// Moves the descriptor's shared position, so calls on one InputFile must not overlap; a short
// count means the file ended.
std::int64_t InputFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const
{
    if (!SeekTo(fd_, offset)) {
        error = Describe("cannot read", path_, errno);
        return -1;
    }
    std::size_t done = 0;
    while (done < length) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(length - done, 1u << 30));
        const int n = _read(fd_, out + done, chunk);
        if (n < 0) {
            error = Describe("cannot read", path_, errno);
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// Copies everything as data, so holes are written out as zeros; the final _chsize_s cuts `out` to
// where the copy ended, or to `to` when `from` is past the end.
bool InputFile::CopyTail(std::uint64_t from, int out, std::uint64_t to, std::string& error) const
{
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint64_t at = from, written = to;
    while (at < size_) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - at));
        const std::int64_t got = ReadAt(at, buffer.data(), want, error);
        if (got < 0) return false;
        if (got == 0) break;
        if (!WriteAllAt(out, std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)), written))
            return false;
        at += static_cast<std::uint64_t>(got);
        written += static_cast<std::uint64_t>(got);
    }
    return _chsize_s(out, static_cast<__int64>(written)) == 0;
}

WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Overwrite overwrite,
                                std::string& error)
{
    return WriteFileAtomically(
        path, [&](int fd, std::string&) { return WriteAllAt(fd, bytes, 0); }, overwrite, error);
}

WriteResult WriteFileAtomically(const std::string& path, const FileFiller& fill, Overwrite overwrite,
                                std::string& error)
{
    // Links are not followed; any failure to read the attributes, not only a missing file, counts
    // as no file.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot write '" + path + "': not a regular file";
        return WriteResult::kFailed;
    }
    if (exists && overwrite == Overwrite::kRefuse) return WriteResult::kExists;

    // A name nobody else uses, created new: never an existing file.
    const std::string dir = DirectoryOf(path);
    // E.g. "level.dat" in the current folder gives ".level.dat.tmp-", and in "maps" gives
    // "maps\\.level.dat.tmp-".
    const std::string stem = (dir == "." ? std::string() : dir + "\\") + "." + BaseOf(path) + ".tmp-";
    std::string temp;
    int fd = -1;
    // _O_EXCL makes creation fail with EEXIST on a name already taken; only then is another name
    // tried, up to 100 times, each with a different tick suffix.
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = stem + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() + attempt);
        fd = _open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = Describe("cannot create a temporary file in", dir, errno);
        return WriteResult::kFailed;
    }
    // Every failure from here on removes the temporary file; the target is
    // untouched until the move.
    auto fail = [&](const std::string& message) {
        if (fd >= 0) _close(fd);
        _unlink(temp.c_str());
        error = message;
        return WriteResult::kFailed;
    };
    std::string why;
    errno = 0;
    // fill's own message wins; otherwise errno, cleared just before, describes a plain write
    // failure.
    if (!fill(fd, why)) return fail(why.empty() ? Describe("cannot write", path, errno) : why);
    if (_commit(fd) != 0) return fail(Describe("cannot write", path, errno));
    // fd is set to -1 before fail runs, so fail does not close it a second time.
    const int closed = _close(fd);
    fd = -1;
    if (closed != 0) return fail(Describe("cannot write", path, errno));

    // Without MOVEFILE_REPLACE_EXISTING the move fails on a file that appeared since the check;
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
    const DWORD how = MOVEFILE_WRITE_THROUGH | (overwrite == Overwrite::kReplace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExA(temp.c_str(), path.c_str(), how)) {
        const DWORD err = GetLastError();
        if (overwrite == Overwrite::kRefuse && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)) {
            _unlink(temp.c_str());
            return WriteResult::kExists;
        }
        return fail(DescribeWin32("cannot replace", path, err));
    }
    return WriteResult::kOk;
}

} // namespace qmtools
