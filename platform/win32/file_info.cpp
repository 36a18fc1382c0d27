// file_info.cpp -- GetFileInformationByHandle and GetFinalPathNameByHandleA: what an open file is and where
//
// Implemented features:
// - GetFileInformationByHandle: attributes (FILE_ATTRIBUTE_READONLY for a file
//   without any write permission bit, otherwise FILE_ATTRIBUTE_NORMAL), the
//   three times (the creation time is the time of the last status change, the
//   nearest a Linux file system keeps), the size, the number of hard links, and
//   the file's identity: the volume serial number is the low 32 bits of the
//   device number, the file index its inode number. Two handles with the same
//   volume serial number and file index are open on the same file.
// - GetFinalPathNameByHandleA with FILE_NAME_NORMALIZED | VOLUME_NAME_DOS (0):
//   the absolute path of the file the handle is open on, every symbolic link
//   resolved, as the kernel knows it. For a file with several hard links it is
//   the name the file was opened by. A file that has been deleted since it was
//   opened has no path: ERROR_FILE_NOT_FOUND. As on Windows the result is the
//   length without the terminating zero, or, when the buffer is too small, the
//   size needed with it.
// - Fault injection: `fail GetFileInformationByHandle CODE`,
//   `fail GetFinalPathNameByHandleA CODE`.
// Not supported (ERROR_INVALID_PARAMETER, said on standard error): the other
// flags of GetFinalPathNameByHandleA (opened names, GUID or NT volume names).
#include "win32/file_errors.h"

#include "common/faults.h"
#include "common/say_once.h"

#include <windows.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w32::win32 {
namespace {

// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t kEpochDifference = 11644473600ull;

FILETIME FileTime(const struct timespec& t)
{
    const uint64_t ticks =
        (static_cast<uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace
} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation)
{
    OpenFile* file = LookupFile(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int32_t fault;
    if (FaultDue("GetFileInformationByHandle", &fault)) {
        SetLastError(Win32ErrorOf(fault));
        return FALSE;
    }
    struct stat st;
    if (fstat(file->fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    BY_HANDLE_FILE_INFORMATION& info = *lpFileInformation;
    info.dwFileAttributes = (st.st_mode & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    info.ftCreationTime = FileTime(st.st_ctim);
    info.ftLastAccessTime = FileTime(st.st_atim);
    info.ftLastWriteTime = FileTime(st.st_mtim);
    info.dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    info.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    info.nFileSizeLow = static_cast<DWORD>(st.st_size);
    info.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    info.nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_ino) >> 32);
    info.nFileIndexLow = static_cast<DWORD>(st.st_ino);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags)
{
    OpenFile* file = LookupFile(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (dwFlags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
        w32::SayOnce("GetFinalPathNameByHandleA: only FILE_NAME_NORMALIZED | VOLUME_NAME_DOS is supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cchFilePath && !lpszFilePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int32_t fault;
    if (FaultDue("GetFinalPathNameByHandleA", &fault)) {
        SetLastError(Win32ErrorOf(fault));
        return 0;
    }
    struct stat st;
    if (fstat(file->fd, &st) != 0 || st.st_nlink == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The kernel's own record of where the descriptor's file is.
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", file->fd);
    char path[4096];
    const ssize_t n = readlink(link, path, sizeof path);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof path) || path[0] != '/') {
        SetLastError(n >= static_cast<ssize_t>(sizeof path) ? ERROR_FILENAME_EXCED_RANGE : ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(n);
    if (cchFilePath <= length) {
        SetLastError(ERROR_SUCCESS);
        return length + 1; // the size needed, with the terminating zero
    }
    memcpy(lpszFilePath, path, length);
    lpszFilePath[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return length;
}
