// presented_picture.cpp -- the last presented picture and its changed rows
#include "host/presented_picture.h"

#include <string.h>

namespace w32::host {

void PresentedPicture::Take(const uint16_t* pixels, int pitch, int width, int height)
{
    ++serial_;
    changed_.clear();
    const bool resized = width != width_ || height != height_;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
    if (resized) {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint16_t* kept = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (!resized && memcmp(src, kept, rowBytes) == 0) continue;
        memcpy(kept, src, rowBytes);
        if (!changed_.empty() && changed_.back().end == y)
            ++changed_.back().end;
        else
            changed_.push_back(RowBand{y, y + 1});
    }
}

} // namespace w32::host
