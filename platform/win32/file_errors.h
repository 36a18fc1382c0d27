// file_errors.h -- what the file operations share: Win32 errors from errno and faults, native paths
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

namespace w32::win32 {

// The Win32 error for a failed POSIX call's errno.
DWORD ErrorFromErrno(int e);

// A Windows path for the POSIX calls: '\' becomes '/'.
std::string NativePath(const char* name);

} // namespace w32::win32
