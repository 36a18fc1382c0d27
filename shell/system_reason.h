// system_reason.h -- the system's one-line reason for an error code, for the messages that tell the user
#pragma once

#include <windows.h>

#include <string>

// FormatMessageA's text for `error`, without its line break; "Error N." when
// the system has none.
std::string SystemReason(DWORD error);
