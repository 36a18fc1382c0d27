// frame_pacer_test.cpp -- the ticks a paced present waits for
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using w32::host::FramePacer;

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

} // namespace
