// presented_picture.cpp -- the last presented picture and its changed rows
#include "host/presented_picture.h"

#include <algorithm>

#include <string.h>

namespace w32::host {

void PresentedPicture::Take(const uint16_t* pixels, int pitch, int width, int height)
{
    // With no bands and since 0 the hint never applies, so every row is compared.
    TakeRows(pixels, pitch, width, height, nullptr, 0, 0);
}

void PresentedPicture::TakeRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands,
                                int count, uint64_t since)
{
    const bool resized = width != width_ || height != height_;
    // The bands are trusted only when since equals the serial before this call. With serial 5 and
    // since 5, only the bands are read, and the serial becomes 6.
    const bool hinted = !resized && since != 0 && since == serial_;
    ++serial_;
    changed_.clear();
    if (resized) {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    if (!hinted) {
        TakeBand(pixels, pitch, 0, height, resized);
        return;
    }
    for (int i = 0; i < count; ++i)
        TakeBand(pixels, pitch, std::max(bands[i].first, 0), std::min(bands[i].end, height), false);
}

void PresentedPicture::TakeBand(const uint16_t* pixels, int pitch, int first, int end, bool resized)
{
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint16_t);
    for (int y = first; y < end; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint16_t* kept = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        // After a resize the kept rows belong to the old shape, so they are copied without being
        // compared.
        if (!resized && memcmp(src, kept, rowBytes) == 0) continue;
        memcpy(kept, src, rowBytes);
        // Adjacent changed rows merge into one band: rows 3, 4 and 5 become {3, 6}.
        if (!changed_.empty() && changed_.back().end == y)
            ++changed_.back().end;
        else
            changed_.push_back(RowBand{y, y + 1});
    }
}

} // namespace w32::host
