// frame_pacer.cpp -- presents held to the ticks of a frame clock
#include "host/frame_pacer.h"

#include <errno.h>
#include <time.h>

namespace w32::host {
namespace {

// The real clock: nanoseconds of CLOCK_MONOTONIC, which wall-clock changes do not move.
class Monotonic : public FrameClock {
public:
    int64_t Now() override
    {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    void SleepUntil(int64_t when) override
    {
        struct timespec until {
            static_cast<time_t>(when / 1000000000), static_cast<long>(when % 1000000000)
        };
        // clock_nanosleep returns its error code rather than setting errno. Because the deadline
        // is absolute, retrying after a signal does not lengthen the total sleep.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

} // namespace

FrameClock& MonotonicClock()
{
    static Monotonic clock;
    return clock;
}

// A rate of zero or less falls back to 60 Hz, giving a period of 16666666 ns. Ticks are counted
// from the clock's reading at construction.
FramePacer::FramePacer(int hertz, FrameClock& clock)
    : clock_(clock), hertz_(hertz > 0 ? hertz : 60), period_(1000000000 / hertz_), origin_(clock.Now())
{
}

int64_t FramePacer::NextTick(int64_t now, int64_t origin, int64_t period)
{
    const int64_t since = now - origin;
    // The division rounds toward minus infinity, so the result is always strictly after now. With
    // origin 0 and period 10: now 25 gives whole 2 and tick 30; now 30 gives tick 40; now -5 gives
    // whole -1 and tick 0.
    const int64_t whole = since >= 0 ? since / period : -((-since + period - 1) / period); // rounded down
    return origin + (whole + 1) * period;
}

void FramePacer::Wait()
{
    // A frame that ends late sleeps to the next tick after now, not to the one it missed.
    clock_.SleepUntil(NextTick(clock_.Now(), origin_, period_));
}

} // namespace w32::host
