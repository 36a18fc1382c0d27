// smooth_rows.cpp -- a picture scaled smoothly (bilinear), row by row
#include "host/smooth_rows.h"

#include <stddef.h>

namespace w32::host {

void SmoothTaps(int picture, int placed, std::vector<SmoothTap>* taps)
{
    taps->resize(placed > 0 ? static_cast<size_t>(placed) : 0);
    if (picture <= 0 || placed <= 0) return;
    for (int d = 0; d < placed; ++d) {
        // s in 256ths: ((2d + 1) * picture - placed) * 256 / (2 * placed), floored.
        const int64_t num = ((2 * static_cast<int64_t>(d) + 1) * picture - placed) * 256;
        const int64_t den = 2 * static_cast<int64_t>(placed);
        const int64_t s = num >= 0 ? num / den : -((-num + den - 1) / den);
        SmoothTap tap{static_cast<int>(s >> 8), static_cast<int>(s & 255)};
        if (s < 0) tap = SmoothTap{0, 0};
        if (tap.first >= picture - 1) tap = SmoothTap{picture - 1, 0};
        (*taps)[static_cast<size_t>(d)] = tap;
    }
}

uint32_t BlendPixel(uint32_t a, uint32_t b, int weight)
{
    // Two channels a word: each 8-bit channel times at most 256 stays below
    // 2^16, so the halves never carry into each other.
    const uint32_t m = 0x00FF00FF, keep = static_cast<uint32_t>(256 - weight), take = static_cast<uint32_t>(weight);
    const uint32_t even = (((a & m) * keep + (b & m) * take + 0x00800080) >> 8) & m;
    const uint32_t odd = ((((a >> 8) & m) * keep + ((b >> 8) & m) * take + 0x00800080) >> 8) & m;
    return even | odd << 8;
}

void BlendAcross(const uint32_t* src, const SmoothTap* taps, uint32_t* dst, int count)
{
    for (int d = 0; d < count; ++d) {
        const SmoothTap t = taps[d];
        dst[d] = t.weight ? BlendPixel(src[t.first], src[t.first + 1], t.weight) : src[t.first];
    }
}

void BlendDown(const uint32_t* top, const uint32_t* bottom, int weight, uint32_t* dst, int count)
{
    for (int d = 0; d < count; ++d) dst[d] = BlendPixel(top[d], bottom[d], weight);
}

} // namespace w32::host
