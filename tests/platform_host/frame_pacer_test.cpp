// frame_pacer_test.cpp -- the ticks a paced present waits for
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using w32::host::FrameClock;
using w32::host::FramePacer;

class FakeClock : public FrameClock {
public:
    int64_t Now() override { return now; }
    void SleepUntil(int64_t when) override
    {
        sleeps.push_back(when);
        if (when > now) now = when;
    }
    int64_t now = 7000;
    std::vector<int64_t> sleeps;
};

TEST(FramePacer, WaitsForTheNextTickOfItsClock)
{
    const struct {
        int64_t now, origin, period, tick;
    } cases[] = {
        {0, 0, 100, 100},                                                 // at the origin: the next tick
        {1, 0, 100, 100},       {99, 0, 100, 100},    {100, 0, 100, 200}, // on a tick: the one after
        {250, 0, 100, 300},                      // a frame that missed a tick waits for the following one
        {1050, 1000, 16, 1064}, {-5, 0, 100, 0}, // before the origin
        {-100, 0, 100, 0},      {-150, 0, 100, -100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramePacer::NextTick(c.now, c.origin, c.period), c.tick) << c.now << " " << c.origin;
}

// The pacer sleeps on its clock until the next tick of its rate, counted
// from when it was made: frames quicker than a tick wait for it, a frame that
// took longer than a tick waits for the one after. No rate means 60 Hz.
TEST(FramePacer, SleepsUntilTheTicksOfItsRate)
{
    const struct {
        int hertz;
        int64_t period; // nanoseconds, worked out by hand
    } rates[] = {{60, 16666666}, {75, 13333333}, {144, 6944444}, {0, 16666666}, {-3, 16666666}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.hertz);
        FakeClock clock;
        FramePacer pacer(r.hertz, clock);
        EXPECT_EQ(pacer.Hertz(), r.hertz > 0 ? r.hertz : 60);
        clock.now += 1000000; // a frame of 1 ms
        pacer.Wait();
        pacer.Wait();                         // on the tick: the next one
        clock.now += r.period + r.period / 2; // a frame that missed a tick
        pacer.Wait();
        const int64_t origin = 7000;
        EXPECT_EQ(clock.sleeps,
                  (std::vector<int64_t>{origin + r.period, origin + 2 * r.period, origin + 4 * r.period}));
    }
}

} // namespace
