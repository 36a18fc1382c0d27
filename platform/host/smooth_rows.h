// smooth_rows.h -- a picture scaled smoothly (bilinear), row by row: the window at a size that is no whole scale
//
// Window pixel d of a placed run of `placed` pixels showing `picture` pixels
// samples the picture at s = (d + 0.5) * picture / placed - 0.5: between
// pixels i = floor(s) and i + 1, with the weight of i + 1 the fraction of s in
// 256ths, clamped to the picture's first and last pixel at its edges, as a
// texture drawn with linear filtering samples it. Rows are first blended
// across (each needed picture row once), then down. Pixels are 32 bits with
// 8-bit channels in any order; each channel is blended with rounding.
#pragma once

#include <stdint.h>

#include <vector>

namespace w32::host {

struct SmoothTap {
    int first;  // picture pixel i
    int weight; // 0 ... 255: the share of pixel i + 1, in 256ths
    // The last picture pixel the tap reads.
    int Last() const { return weight ? first + 1 : first; }
};

// taps[d] for d = 0 ... placed - 1.
void SmoothTaps(int picture, int placed, std::vector<SmoothTap>* taps);

// a and b blended: b's share weight / 256 (0 ... 256), each channel rounded.
uint32_t BlendPixel(uint32_t a, uint32_t b, int weight);

// One picture row across: dst[d] = src[first] blended with src[first + 1].
void BlendAcross(const uint32_t* src, const SmoothTap* taps, uint32_t* dst, int count);

// Two rows down: dst = top blended with bottom, each pixel exactly as
// BlendPixel blends it (weight 0 ... 256), several at a time where the
// processor can.
void BlendDown(const uint32_t* top, const uint32_t* bottom, int weight, uint32_t* dst, int count);

} // namespace w32::host
