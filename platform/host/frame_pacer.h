// frame_pacer.h -- holds presents to the ticks of a frame clock at the display's refresh rate
//
// A present with vsync returns at the display's next refresh. Where the way
// to the window has no vsync (the window surface), the pacer stands in for
// it: after each present it sleeps until the next tick of a clock that ticks
// at the refresh rate, so the editor, which has no frame limiter and edits
// once per frame, runs at the rate it would with vsync, and a frame that
// misses a tick waits for the following one.
#pragma once

#include <stdint.h>

namespace w32::host {

// The clock a pacer reads and sleeps on, in nanoseconds. The real one is
// CLOCK_MONOTONIC; a test gives its own to see which ticks are waited for.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual int64_t Now() = 0;
    // Returns at `when` or later.
    virtual void SleepUntil(int64_t when) = 0;
};

FrameClock& MonotonicClock();

class FramePacer {
public:
    explicit FramePacer(int hertz, FrameClock& clock = MonotonicClock());

    // Sleeps until the clock's next tick.
    void Wait();

    int Hertz() const { return hertz_; }

    // The first tick after `now` of a clock that ticked at `origin` and ticks
    // every `period` (nanoseconds; period > 0).
    static int64_t NextTick(int64_t now, int64_t origin, int64_t period);

private:
    FrameClock& clock_;
    int hertz_;
    int64_t period_;
    int64_t origin_;
};

} // namespace w32::host
