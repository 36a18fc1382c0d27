// frame_bench_host_windows.cpp -- the portable frame benchmark on Windows: the system's own DirectX 7
#include "bench/frame_bench_host.h"

const char* PrepareBenchHost()
{
    return "Windows, the system's DirectX 7";
}
