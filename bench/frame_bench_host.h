// frame_bench_host.h -- what differs between the platforms for the portable frame benchmark
#pragma once

// Called first in main. On Linux it selects the layer's headless host with a
// desktop large enough for a 1024 x 768 window; on Windows there is nothing to
// choose. Returns the platform's name for the report.
const char* PrepareBenchHost();

// CPU seconds this process has used so far, all its threads together (the
// OpenGL rasterizer under Wine works in threads of its own). On a shared
// machine this says more than the wall clock.
double ProcessCpuSeconds();
