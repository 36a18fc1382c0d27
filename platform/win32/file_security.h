// file_security.h -- a file's security (owner, group, permission bits) as the security calls and CreateFileA use it
#pragma once

#include <windows.h>

namespace w32::win32 {

// Whether `descriptor` is a security descriptor GetSecurityInfo handed out.
bool IsSecurityDescriptor(const void* descriptor);

// Gives the file behind `fd` the parts of `descriptor` that it holds, as a
// file created with it gets them: ERROR_SUCCESS or the error.
DWORD ApplySecurityDescriptor(int fd, const void* descriptor);

} // namespace w32::win32
