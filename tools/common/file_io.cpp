// file_io.cpp -- POSIX implementation of the tools' file reads and atomic writes.
#include "common/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qmtools {
namespace {

std::string Describe(const std::string& what, const std::string& path, int err)
{
    return what + " '" + path + "': " + std::strerror(err);
}

// Closes a descriptor once, reporting the error close may carry (on some file
// systems the last write error only shows here).
int CloseChecked(int& fd)
{
    int rc = ::close(fd);
    fd = -1;
    return rc;
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits a freshly created file gets from open(2) with 0666.
mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncDirectory(const std::string& dir)
{
    // Makes the rename itself durable; a failure here loses nothing already
    // written, so it is not reported.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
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
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

ReadResult InputFile::Open(const std::string& path, std::string& error)
{
    Close();
    size_ = 0;
    path_ = path;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::kMissing;
        error = Describe("cannot open", path, errno);
        return ReadResult::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Describe("cannot inspect", path, errno);
        ::close(fd);
        return ReadResult::kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot read '" + path + "': not a regular file";
        return ReadResult::kFailed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return ReadResult::kOk;
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::string& error) const
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot read", path_, errno);
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool InputFile::CopyTail(std::uint64_t from, int out, std::uint64_t to, std::string& error) const
{
    std::vector<std::uint8_t> buffer(1 << 16);
    const std::uint64_t end = std::max(size_, from);
    std::uint64_t at = from;
    while (at < end) {
        // The next stretch of data and the hole after it; a file system that
        // cannot tell reports the whole rest as data.
        off_t data = ::lseek(fd_, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO) break; // only a hole up to the end
        if (data < 0) data = static_cast<off_t>(at);
        off_t hole = ::lseek(fd_, data, SEEK_HOLE);
        if (hole < 0 || static_cast<std::uint64_t>(hole) > end) hole = static_cast<off_t>(end);
        for (std::uint64_t pos = static_cast<std::uint64_t>(data); pos < static_cast<std::uint64_t>(hole);) {
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer.size(), static_cast<std::uint64_t>(hole) - pos));
            const std::int64_t got = ReadAt(pos, buffer.data(), want, error);
            if (got < 0) return false;
            if (got == 0) break; // the file shrank meanwhile
            if (!WriteAllAt(out, std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)),
                            to + (pos - from)))
                return false;
            pos += static_cast<std::uint64_t>(got);
        }
        at = static_cast<std::uint64_t>(hole);
    }
    // The length, with any hole at the end.
    return ::ftruncate(out, static_cast<off_t>(to + (end - from))) == 0;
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
    std::string target = path;
    struct stat st {};
    bool exists = false;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replacing the link itself would cut it off from the file it names.
            char* real = ::realpath(path.c_str(), nullptr);
            if (real == nullptr) {
                error = Describe("cannot follow the link", path, errno);
                return WriteResult::kFailed;
            }
            target = real;
            ::free(real);
            if (::stat(target.c_str(), &st) != 0) {
                error = Describe("cannot inspect", target, errno);
                return WriteResult::kFailed;
            }
        }
        if (!S_ISREG(st.st_mode)) {
            error = "cannot write '" + path + "': not a regular file";
            return WriteResult::kFailed;
        }
        exists = true;
    } else if (errno != ENOENT) {
        error = Describe("cannot inspect", path, errno);
        return WriteResult::kFailed;
    }
    if (exists && overwrite == Overwrite::kRefuse) return WriteResult::kExists;

    const std::string dir = DirectoryOf(target);
    std::string temp = dir + "/." + BaseOf(target) + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Describe("cannot create a temporary file in", dir, errno);
        return WriteResult::kFailed;
    }
    // Every failure from here on removes the temporary file; the target is
    // untouched until the final link or rename.
    auto fail = [&](const std::string& what, const std::string& named, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        error = Describe(what, named, err);
        return WriteResult::kFailed;
    };
    if (::fchmod(fd, exists ? (st.st_mode & 07777) : DefaultMode()) != 0)
        return fail("cannot set the permissions for", path, errno);
    std::string why;
    errno = 0;
    if (!fill(fd, why)) {
        const int err = errno;
        fail("cannot write", path, err);
        if (!why.empty()) error = why;
        return WriteResult::kFailed;
    }
    if (::fsync(fd) != 0) return fail("cannot write", path, errno);
    if (CloseChecked(fd) != 0) return fail("cannot write", path, errno);

    if (overwrite == Overwrite::kRefuse) {
        // link(2) never replaces an existing name, which closes the gap between
        // the check above and now.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            SyncDirectory(dir);
            return WriteResult::kOk;
        }
        const int err = errno;
        if (err == EEXIST) {
            ::unlink(temp.c_str());
            return WriteResult::kExists;
        }
        if (err != EPERM && err != ENOTSUP && err != ENOSYS) return fail("cannot create", target, err);
        // A file system without hard links: fall back to a check, then rename.
        if (::lstat(target.c_str(), &st) == 0) {
            ::unlink(temp.c_str());
            return WriteResult::kExists;
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", target, errno);
    SyncDirectory(dir);
    return WriteResult::kOk;
}

} // namespace qmtools
