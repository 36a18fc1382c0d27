// frame_rate.cpp -- frame-rate update and the status line's text
#include "shell/frame_rate.h"

#include <stdio.h>

bool CountFrame(uint32_t now, uint32_t* frameCount, uint32_t* rateTime, float* fps)
{
    *frameCount += 1;
    // Unsigned subtraction keeps the interval right across a wrap: now 200 after rateTime
    // 4294967000 gives 496.
    const uint32_t elapsed = now - *rateTime;
    if (elapsed <= 1000) return false;
    *fps = (float)(*frameCount / (elapsed * 0.001));
    *frameCount = 0;
    *rateTime = now;
    return true;
}

uint32_t FrameMilliseconds(uint32_t now, uint32_t previous)
{
    return now - previous;
}

void FormatStatusLine(char* out, size_t size, const char* label, int width, int height, int depth, float fps,
                      uint32_t milliseconds)
{
    // Output is cut to `size`, so `out` is always terminated when `size` is non-zero.
    snprintf(out, size, "%s - %dx%dx%d - %.3f fps - %u ms", label, width, height, depth, (double)fps,
             (unsigned)milliseconds);
}
