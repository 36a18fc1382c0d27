// kernel.cpp -- GetTickCount, GetLocalTime, Sleep, GetModuleHandleA, last error
//
// Implemented features:
// - GetTickCount from the host: milliseconds since system start on the sdl
//   host, a virtual clock on the headless host; both wrap at 2^32.
// - GetLocalTime: the real local date and time (both hosts).
// - Sleep: waits on the sdl host; moves the virtual clock on on the headless host.
// - GetModuleHandleA(NULL): the program's instance. A named module is not
//   supported: NULL with ERROR_MOD_NOT_FOUND.
// - GetLastError / SetLastError: one value (the layer is single-threaded).
// - GetCurrentProcessId: the process id.
// - LocalFree of what the layer hands out to be freed with it (GetSecurityInfo's
//   security descriptors): NULL on success, as on Windows.
#include "common/say_once.h"
#include "host/host.h"

#include <windows.h>

#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace w32::win32 {
namespace {

DWORD lastError = ERROR_SUCCESS;

struct HINSTANCE__ programInstance = {0};

} // namespace

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    lastError = dwErrCode;
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return static_cast<DWORD>(getpid());
}

// The layer allocates with malloc whatever the program frees with LocalFree.
HLOCAL WINAPI LocalFree(HLOCAL hMem)
{
    free(hMem);
    return nullptr;
}

DWORD WINAPI GetTickCount(void)
{
    return host::Current().Ticks();
}

void WINAPI Sleep(DWORD dwMilliseconds)
{
    host::Current().Sleep(dwMilliseconds);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime) return;
    struct timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday); // 0 = Sunday, as Windows counts
    lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
    lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec); // no leap second in Windows
    lpSystemTime->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (lpModuleName) {
        w32::SayOnce("GetModuleHandleA: only the program's own module (NULL) is known");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return &programInstance;
}
