// file_names.cpp -- MoveFileExA and DeleteFileA: files renamed over others and removed
//
// Implemented features:
// - MoveFileExA within one file system, with MOVEFILE_REPLACE_EXISTING (the
//   target is replaced in one step: a reader sees the old file or the new
//   one, never a mix) and MOVEFILE_WRITE_THROUGH (the directory is flushed
//   before the call returns, so the rename survives a crash of the system).
//   As on Windows it fails with ERROR_ALREADY_EXISTS when the target exists
//   and may not be replaced, ERROR_ACCESS_DENIED when the target is a
//   directory or read-only (no write permission bit, see files.cpp), and
//   ERROR_SHARING_VIOLATION while an open handle of the source or the target
//   does not share deletion (FILE_SHARE_DELETE).
// - DeleteFileA with the same read-only and sharing rules.
// - A symbolic link is a name of its own, as on Windows: DeleteFileA removes
//   the link and MoveFileExA moves or replaces the link, never the file it
//   points to (which may not even exist).
// - Fault injection: `fail MoveFileExA CODE`, `fail DeleteFileA CODE`.
// Not supported: moves between file systems (MOVEFILE_COPY_ALLOWED is accepted,
// but such a move fails with ERROR_NOT_SAME_DEVICE), moving directories,
// MOVEFILE_DELAY_UNTIL_REBOOT (ERROR_INVALID_PARAMETER, said on standard error).
#include "win32/file_errors.h"
#include "win32/share_mode.h"
#include "win32/window_state.h"

#include "common/faults.h"
#include "common/say_once.h"

#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w32::win32 {
namespace {

constexpr DWORD kDelayUntilReboot = 0x00000004;

// Whether an open of `path` that is not ours refuses to share deletion. A file
// that cannot even be opened for the look has no handles of the layer's.
bool HeldWithoutDeleteSharing(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool refused = DeletionRefused(fd);
    close(fd);
    return refused;
}

// The checks Windows makes before it removes or replaces `path` (`st` from
// lstat): 0 when it may go. A link holds no data and no handle of its own.
DWORD MayRemove(const std::string& path, const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) return ERROR_ACCESS_DENIED;
    if (HeldWithoutDeleteSharing(path)) return ERROR_SHARING_VIOLATION;
    return 0;
}

// Flush the directory that holds `path`, so that a rename in it is on the disk.
bool FlushDirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace
} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    int32_t fault;
    if (FaultDue("MoveFileExA", &fault)) return Fail(Win32ErrorOf(fault));
    if (dwFlags & kDelayUntilReboot) {
        w32::SayOnce("MoveFileExA: MOVEFILE_DELAY_UNTIL_REBOOT is not supported");
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName)
        return Fail(ERROR_PATH_NOT_FOUND);
    const std::string from = NativePath(lpExistingFileName);
    const std::string to = NativePath(lpNewFileName);

    struct stat source;
    if (lstat(from.c_str(), &source) != 0) return Fail(ErrorFromErrno(errno));
    if (S_ISDIR(source.st_mode)) {
        w32::SayOnce("MoveFileExA: moving directories is not supported");
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (!S_ISLNK(source.st_mode) && HeldWithoutDeleteSharing(from)) return Fail(ERROR_SHARING_VIOLATION);

    struct stat target;
    if (lstat(to.c_str(), &target) == 0) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
        if (DWORD error = MayRemove(to, target)) return Fail(error);
    } else if (errno != ENOENT) {
        return Fail(ErrorFromErrno(errno));
    }

    // rename() replaces the target atomically.
    if (rename(from.c_str(), to.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    if ((dwFlags & MOVEFILE_WRITE_THROUGH) && !FlushDirectoryOf(to)) return Fail(ERROR_WRITE_FAULT);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    int32_t fault;
    if (FaultDue("DeleteFileA", &fault)) return Fail(Win32ErrorOf(fault));
    if (!lpFileName || !*lpFileName) return Fail(ERROR_PATH_NOT_FOUND);
    const std::string path = NativePath(lpFileName);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
    if (DWORD error = MayRemove(path, st)) return Fail(error);
    if (unlink(path.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
