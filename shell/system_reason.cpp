// system_reason.cpp -- the system's one-line reason for an error code
#include "shell/system_reason.h"

#include <stdio.h>
#include <string.h>

std::string SystemReason(DWORD error)
{
    char reason[256];
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason, sizeof(reason), nullptr))
        snprintf(reason, sizeof(reason), "Error %lu.", static_cast<unsigned long>(error));
    // The system's text ends with a line break of its own.
    for (size_t n = strlen(reason); n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n'); --n)
        reason[n - 1] = '\0';
    return reason;
}
