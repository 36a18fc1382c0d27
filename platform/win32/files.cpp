// files.cpp -- CreateFileA, ReadFile, WriteFile, SetFilePointer, SetEndOfFile, GetFileSize, CloseHandle
//
// Implemented features:
// - CreateFileA with GENERIC_READ / GENERIC_WRITE, the share modes FILE_SHARE_READ
//   and FILE_SHARE_WRITE (checked against every open handle of this and every
//   other process that uses the layer, see share_mode.h), the five creation
//   dispositions, FILE_ATTRIBUTE_READONLY on creation. Paths may use '\' or '/'.
//   CREATE_NEW fails with ERROR_FILE_EXISTS on any name that exists, a
//   symbolic link (dangling or not) and a directory included: it never follows
//   a link, so a file it opens is always one it made. The other dispositions
//   follow a link at the last component, as Windows does.
// - The security descriptor of SECURITY_ATTRIBUTES, when the call creates the
//   file: one that GetSecurityInfo gave (file_security.cpp). The file has its
//   permission bits (and owner and group, where the descriptor holds them)
//   before anybody else can open it: it is created with the umask's share of
//   them and then given them exactly. A file that cannot be given them is not
//   made (the error of giving them). Any other descriptor is not supported.
// - The access rights READ_CONTROL (given with either generic right), WRITE_DAC
//   and WRITE_OWNER, for the security calls (file_security.cpp): the owner of
//   the file and the superuser get them, anybody else gets ERROR_ACCESS_DENIED.
// - Synchronous ReadFile / WriteFile of whole buffers (short only at end of file).
// - SetFilePointer (FILE_BEGIN, FILE_CURRENT, FILE_END, 64-bit with the high part),
//   SetEndOfFile, GetFileSize, FlushFileBuffers, CloseHandle.
// - Only regular files: a directory, FIFO, socket or device fails with
//   ERROR_ACCESS_DENIED without waiting, as a real CreateFileA fails on them.
// - Fault injection: `fail CreateFileA CODE` makes CreateFileA return
//   INVALID_HANDLE_VALUE with that Win32 error (an HRESULT 0x8007xxxx gives xxxx);
//   `fail ReadFile CODE` and `fail WriteFile CODE` make the call read or write
//   nothing and fail with it; `fail FlushFileBuffers CODE` and
//   `fail SetEndOfFile CODE` fail those calls. `kill WriteFile` writes half of
//   the buffer before the process dies (see faults.h).
// Not supported (the call fails with ERROR_INVALID_PARAMETER and says so on
// standard error): overlapped I/O, template files, security attributes that ask
// for handle inheritance. An open without FILE_SHARE_DELETE keeps MoveFileExA
// and DeleteFileA (file_names.cpp) away from the file; opens that ask for
// DELETE access do not exist here.
//
// The read-only attribute of Windows is a file without any write permission
// bit here; it refuses write access to everyone, root included, as the
// attribute does on Windows.
#include "win32/file_errors.h"
#include "win32/file_security.h"
#include "win32/share_mode.h"
#include "win32/window_state.h"

#include "common/faults.h"
#include "common/say_once.h"

#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace w32::win32 {
namespace {

// Handles are small multiples of 4 from 0x100 on, as kernel handles look; a
// closed handle's number is not reused while others stay open.
std::map<uintptr_t, OpenFile>& Files()
{
    // Never destroyed: a program's static destructors may still close handles.
    static std::map<uintptr_t, OpenFile>& files = *new std::map<uintptr_t, OpenFile>;
    return files;
}

uintptr_t& NextHandle()
{
    static uintptr_t next = 0x100;
    return next;
}

} // namespace

OpenFile* LookupFile(HANDLE h)
{
    auto it = Files().find(reinterpret_cast<uintptr_t>(h));
    return it == Files().end() ? nullptr : &it->second;
}

namespace {

// The open file behind `h` for a call that changes it, or null with the last
// error set: no such handle, no write access (Windows refuses it too), or a
// fault injected into `operation`.
OpenFile* WritableFile(HANDLE h, const char* operation)
{
    OpenFile* file = LookupFile(h);
    int32_t fault;
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    else if (!(file->access & GENERIC_WRITE))
        SetLastError(ERROR_ACCESS_DENIED);
    else if (FaultDue(operation, &fault))
        SetLastError(Win32ErrorOf(fault));
    else
        return file;
    return nullptr;
}

} // namespace

DWORD ErrorFromErrno(int e)
{
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    default: return ERROR_ACCESS_DENIED;
    }
}

std::string NativePath(const char* name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    int32_t fault;
    if (FaultDue("CreateFileA", &fault)) {
        SetLastError(Win32ErrorOf(fault));
        return INVALID_HANDLE_VALUE;
    }
    if (!lpFileName || !*lpFileName || dwCreationDisposition < CREATE_NEW
        || dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING
                         ? ERROR_INVALID_PARAMETER
                         : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (hTemplateFile || (lpSecurityAttributes && lpSecurityAttributes->bInheritHandle)) {
        w32::SayOnce("CreateFileA: template files and inheritable handles are not supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const void* descriptor = lpSecurityAttributes ? lpSecurityAttributes->lpSecurityDescriptor : nullptr;
    if (descriptor && !IsSecurityDescriptor(descriptor)) {
        w32::SayOnce("CreateFileA: only security descriptors of GetSecurityInfo are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DWORD access = dwDesiredAccess & (GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC | WRITE_OWNER);
    if (access & (GENERIC_READ | GENERIC_WRITE)) access |= READ_CONTROL;
    const bool wantWrite = (access & GENERIC_WRITE) != 0 || dwCreationDisposition == CREATE_ALWAYS
                           || dwCreationDisposition == TRUNCATE_EXISTING;
    const std::string path = NativePath(lpFileName);

    // Only regular files are files here. A directory, FIFO, socket or device
    // is refused as Windows refuses a directory, before it is opened: opening
    // some devices has effects of their own, and the descriptor, opened
    // read-write below, would hold a FIFO's writing end itself, so that a read
    // would wait for ever.
    // CREATE_NEW looks at the name itself: a link there, dangling or not,
    // is a name that exists.
    struct stat st;
    if (dwCreationDisposition == CREATE_NEW && lstat(path.c_str(), &st) == 0) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    const bool existed = stat(path.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // The read-only attribute: no write bit at all.
    if (existed && wantWrite && (st.st_mode & 0222) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    // The descriptor is opened read-write whenever the file allows it, so
    // that the share-mode locks can be placed whatever access was asked for.
    // O_NONBLOCK: a FIFO put in the file's place since the check above must
    // not block the open; it is refused after it.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (dwCreationDisposition != OPEN_EXISTING && dwCreationDisposition != TRUNCATE_EXISTING) flags |= O_CREAT;
    if (dwCreationDisposition == CREATE_NEW) flags |= O_EXCL;
    // A file made with a security descriptor starts private to its owner.
    const bool creates = (flags & O_CREAT) && (!existed || (flags & O_EXCL));
    const mode_t mode = (descriptor && creates) ? 0600 : (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = open(path.c_str(), flags | O_RDWR, mode);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && !wantWrite)
        fd = open(path.c_str(), flags | O_RDONLY, mode);
    if (fd < 0) {
        DWORD error = ErrorFromErrno(errno);
        if (errno == ENOENT && (flags & O_CREAT)) error = ERROR_PATH_NOT_FOUND;
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (descriptor && creates) {
        if (DWORD error = ApplySecurityDescriptor(fd, descriptor)) {
            unlink(path.c_str());
            close(fd);
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    // Changing permissions or owner is the owner's right (and the superuser's),
    // as chmod and chown allow it.
    if ((access & (WRITE_DAC | WRITE_OWNER)) && geteuid() != 0 && geteuid() != st.st_uid) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (!AcquireShareMode(fd, access, dwShareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncation only once the share check has passed: a file held by someone
    // else is left alone.
    if ((dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING)
        && ftruncate(fd, 0) != 0) {
        DWORD error = ErrorFromErrno(errno);
        close(fd);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }

    uintptr_t handle = NextHandle();
    NextHandle() += 4;
    Files()[handle] = OpenFile{fd, access};
    // Windows reports an existing file for the two "always" dispositions.
    SetLastError(existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    OpenFile* file = LookupFile(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpOverlapped) {
        w32::SayOnce("ReadFile: overlapped reads are not supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->access & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (nNumberOfBytesToRead && !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int32_t fault;
    if (FaultDue("ReadFile", &fault)) {
        SetLastError(Win32ErrorOf(fault));
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = read(file->fd, static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (n == 0) break; // end of file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    OpenFile* file = LookupFile(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpOverlapped) {
        w32::SayOnce("WriteFile: overlapped writes are not supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (nNumberOfBytesToWrite && !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A process killed in the middle of a write leaves its first half behind.
    bool dies = false;
    int32_t fault;
    if (FaultDue("WriteFile", &fault, &dies)) {
        SetLastError(Win32ErrorOf(fault));
        return FALSE;
    }
    const DWORD count = dies ? nNumberOfBytesToWrite / 2 : nNumberOfBytesToWrite;
    DWORD done = 0;
    while (done < count) {
        ssize_t n = write(file->fd, static_cast<const char*>(lpBuffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (dies) Crash();
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    OpenFile* file = LookupFile(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit number; with one,
    // the two halves form a signed 64-bit distance.
    int64_t distance =
        lpDistanceToMoveHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32)
                                   | static_cast<uint32_t>(lDistanceToMove))
            : static_cast<int64_t>(lDistanceToMove);
    int whence = dwMoveMethod == FILE_BEGIN     ? SEEK_SET
                 : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
                 : dwMoveMethod == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t base = whence == SEEK_SET ? 0 : lseek(file->fd, 0, whence);
    if (base + distance < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = lseek(file->fd, static_cast<off_t>(distance), whence);
    if (pos < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    SetLastError(ERROR_SUCCESS); // a low part of 0xFFFFFFFF is then told apart from failure
    return static_cast<DWORD>(pos);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    OpenFile* file = LookupFile(hFile);
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) {
        SetLastError(file ? ErrorFromErrno(errno) : ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(st.st_size);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    OpenFile* file = WritableFile(hFile, "SetEndOfFile");
    if (!file) return FALSE;
    // The file ends at the file pointer, longer or shorter than before.
    const off_t at = lseek(file->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(file->fd, at) != 0) {
        SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    OpenFile* file = WritableFile(hFile, "FlushFileBuffers");
    if (!file) return FALSE;
    if (fsync(file->fd) != 0) {
        SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    auto it = Files().find(reinterpret_cast<uintptr_t>(hObject));
    if (it == Files().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Closing the descriptor drops its share-mode locks.
    int result = close(it->second.fd);
    Files().erase(it);
    if (result != 0 && errno != EINTR) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
