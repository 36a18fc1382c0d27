// widen_rows.h -- rows of RGB565 pixels widened to a window's 32-bit pixels, and gathered for scaling
//
// Channels widen by bit replication, as everywhere a stored pixel is read
// back (common/rgb565.h), so white shows as 255 and black as 0.
#pragma once

#include <stdint.h>

namespace w32::host {

// A 32-bit pixel format with 8-bit channels: where each channel sits, and the
// bits set in every pixel (an opaque alpha channel, or 0).
struct Rgb32Layout {
    int redShift, greenShift, blueShift;
    uint32_t fill;
};

// One pixel, the reference for the row routine.
uint32_t WidenPixel(uint16_t pixel, const Rgb32Layout& layout);

// count pixels of src to dst (which must not overlap it).
void WidenRow(const uint16_t* src, uint32_t* dst, int count, const Rgb32Layout& layout);

// dst[i] = src[columns[i]] for i < count: one row of a nearest-neighbour scaling.
void GatherRow(const uint16_t* src, const int* columns, uint16_t* dst, int count);
void GatherRow(const uint32_t* src, const int* columns, uint32_t* dst, int count);

} // namespace w32::host
