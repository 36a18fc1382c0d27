// presented_picture.h -- the last picture the program presented, and the rows its newest present changed
//
// A window only needs the rows that changed since the picture it already
// shows: an idle editor redraws the same landscape every frame and changes
// only the figures of its status line.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/host.h"

namespace w32::host {

class PresentedPicture {
public:
    // The program's new picture (pitch in pixels). Afterwards Changed() holds
    // the rows that differ from the previous picture; all of them when the
    // size changed.
    void Take(const uint16_t* pixels, int pitch, int width, int height);
    // The same where only the rows in `bands` can differ from the picture of
    // Serial() == `since` (Host::PresentRows): only those are compared and
    // copied. Any other `since`, or a new size, counts the whole picture.
    void TakeRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands, int count,
                  uint64_t since);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint16_t* Pixels() const { return pixels_.data(); } // pitch = Width()
    const uint16_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }

    // Rows that differ from the previous picture, top to bottom.
    const std::vector<RowBand>& Changed() const { return changed_; }
    // Counts the Take calls, so that a reader can tell whether it saw the
    // previous picture (and may then draw only what changed).
    uint64_t Serial() const { return serial_; }

private:
    // Compares and copies rows first ... end - 1, noting the changed ones.
    void TakeBand(const uint16_t* pixels, int pitch, int first, int end, bool resized);

    std::vector<uint16_t> pixels_;
    int width_ = 0, height_ = 0;
    std::vector<RowBand> changed_;
    uint64_t serial_ = 0;
};

} // namespace w32::host
