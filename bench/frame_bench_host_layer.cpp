// frame_bench_host_layer.cpp -- the portable frame benchmark on Linux: the layer's headless host
#include "bench/frame_bench_host.h"

#include <w32_layer.h>

#include <time.h>

const char* PrepareBenchHost()
{
    // Larger than the biggest window measured, so that no size is forced to full screen.
    w32::UseHeadlessHost(1280, 1024);
    return "Linux, the project's layer (headless host)";
}

double ProcessCpuSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}
