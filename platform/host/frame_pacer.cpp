// frame_pacer.cpp -- presents held to the ticks of a frame clock
#include "host/frame_pacer.h"

#include <errno.h>
#include <time.h>

namespace w32::host {
namespace {

int64_t Now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

FramePacer::FramePacer(int hertz) : hertz_(hertz > 0 ? hertz : 60), period_(1000000000 / hertz_), origin_(Now()) {}

int64_t FramePacer::NextTick(int64_t now, int64_t origin, int64_t period)
{
    const int64_t since = now - origin;
    const int64_t whole = since >= 0 ? since / period : -((-since + period - 1) / period); // rounded down
    return origin + (whole + 1) * period;
}

void FramePacer::Wait()
{
    const int64_t tick = NextTick(Now(), origin_, period_);
    struct timespec until {
        static_cast<time_t>(tick / 1000000000), static_cast<long>(tick % 1000000000)
    };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace w32::host
