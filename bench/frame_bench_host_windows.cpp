// frame_bench_host_windows.cpp -- the portable frame benchmark on Windows: the system's own DirectX 7
#include "bench/frame_bench_host.h"

#include <windows.h>

#include <stdint.h>

const char* PrepareBenchHost()
{
    return "Windows, the system's DirectX 7";
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        return ((uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime) * 1e-7; // 100 ns units
    };
    return seconds(kernel) + seconds(user);
}
