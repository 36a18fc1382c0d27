// share_mode.h -- Windows share modes between open handles, across processes
#pragma once

#include <windows.h>

namespace w32 {

// Check the access and share mode of a new open of the file behind `fd`
// against every other open of it (this process or another one using the
// layer) and, when they agree, record this open's own. False: a sharing
// violation; nothing was recorded. The record goes with the descriptor's
// close.
bool AcquireShareMode(int fd, DWORD access, DWORD shareMode);

} // namespace w32
