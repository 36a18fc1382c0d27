// share_mode.h -- Windows share modes between open handles, across processes
#pragma once

#include <windows.h>

namespace w32::win32 {

// Check the access and share mode of a new open of the file behind `fd`
// against every other open of it (this process or another one using the
// layer) and, when they agree, record this open's own. False: a sharing
// violation; nothing was recorded. The record goes with the descriptor's
// close.
bool AcquireShareMode(int fd, DWORD access, DWORD shareMode);

// True when an open of the file behind `fd` (other than `fd`'s own) refuses
// to share deletion: no FILE_SHARE_DELETE in its share mode. Renaming over the
// file or deleting it then fails, as on Windows.
bool DeletionRefused(int fd);

} // namespace w32::win32
