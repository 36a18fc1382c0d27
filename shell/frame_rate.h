// frame_rate.h -- the arithmetic of the status line: frame rate, frame time and its text
#pragma once

#include <stddef.h>
#include <stdint.h>

// Counts one frame at `now` (ms, GetTickCount). When more than 1000 ms have
// passed since *rateTime (unsigned difference, so a wrap of the tick count is
// harmless) the rate is recomputed and the count starts again. True when it was.
bool CountFrame(uint32_t now, uint32_t* frameCount, uint32_t* rateTime, float* fps);

// Milliseconds between two tick counts, across a wrap too; never negative, so
// the first frame shows the whole tick count however long the machine has run.
uint32_t FrameMilliseconds(uint32_t now, uint32_t previous);

// "<label> - <w>x<h>x<d> - <fps> fps - <ms> ms"
void FormatStatusLine(char* out, size_t size, const char* label, int width, int height, int depth, float fps,
                      uint32_t milliseconds);
