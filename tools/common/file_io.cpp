// file_io.cpp -- POSIX implementation of the tools' file reads and atomic writes.
#include "common/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmtools {
namespace {

std::string Describe(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

// Closes a descriptor once, reporting the error close may carry (on some file
// systems the last write error only shows here).
int CloseChecked(int& fd) {
    int rc = ::close(fd);
    fd = -1;
    return rc;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits a freshly created file gets from open(2) with 0666.
mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncDirectory(const std::string& dir) {
    // Makes the rename itself durable; a failure here loses nothing already
    // written, so it is not reported.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::kMissing;
        error = Describe("cannot open", path, errno);
        return ReadResult::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot read '" + path + "': not a regular file";
        return ReadResult::kFailed;
    }
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot read", path, errno);
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return ReadResult::kOk;
}

WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                Overwrite overwrite, std::string& error) {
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
    if (!WriteAll(fd, bytes)) return fail("cannot write", path, errno);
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

}  // namespace qmtools
