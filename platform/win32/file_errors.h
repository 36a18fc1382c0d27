// file_errors.h -- what the file operations share: the open files, Win32 errors from errno, native paths
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

namespace w32::win32 {

// A handle of CreateFileA: its descriptor and the access it was opened with
// (GENERIC_READ, GENERIC_WRITE, READ_CONTROL, WRITE_DAC, WRITE_OWNER).
struct OpenFile {
    int fd;
    DWORD access;
};

// The open file behind `h`, or null when `h` is no open file of CreateFileA.
OpenFile* LookupFile(HANDLE h);

// The Win32 error for a failed POSIX call's errno.
DWORD ErrorFromErrno(int e);

// A Windows path for the POSIX calls: '\' becomes '/'.
std::string NativePath(const char* name);

} // namespace w32::win32
