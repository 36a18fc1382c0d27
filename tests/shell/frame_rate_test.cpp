// frame_rate_test.cpp -- frame rate, frame time across a wrap of the tick count, the status line text
#include "shell/frame_rate.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRate, UpdatesOnlyAfterMoreThanOneSecond)
{
    struct Case {
        uint32_t rateTime, now, framesBefore;
        bool updates;
        float fps;
    };
    const Case cases[] = {
        {0, 1240, 30, true, 25.0f},                   // the 31st frame at 1.24 s: 25 fps
        {5000, 6000, 9, false, 0.0f},                 // exactly 1000 ms: not yet
        {5000, 6001, 9, true, 10.0f / 1.001f},        // 1001 ms
        {4294967000u, 800, 19, true, 20.0f / 1.096f}, // the tick count wrapped: 1096 ms
        {4294967000u, 100, 19, false, 0.0f},          // wrapped, but only 396 ms
    };
    for (const Case& c : cases) {
        uint32_t frames = c.framesBefore, rateTime = c.rateTime;
        float fps = 0.0f;
        EXPECT_EQ(CountFrame(c.now, &frames, &rateTime, &fps), c.updates) << c.rateTime << " -> " << c.now;
        if (c.updates) {
            EXPECT_FLOAT_EQ(fps, c.fps) << c.rateTime << " -> " << c.now;
            EXPECT_EQ(frames, 0u);
            EXPECT_EQ(rateTime, c.now);
        } else {
            EXPECT_EQ(fps, 0.0f);
            EXPECT_EQ(frames, c.framesBefore + 1);
            EXPECT_EQ(rateTime, c.rateTime);
        }
    }
}

TEST(FrameRate, FirstFrameDividesByTheWholeTimeSinceStart)
{
    uint32_t frames = 0, rateTime = 0;
    float fps = 0.0f;
    ASSERT_TRUE(CountFrame(3600000, &frames, &rateTime, &fps));
    EXPECT_FLOAT_EQ(fps, 1.0f / 3600.0f);
    EXPECT_EQ(FrameMilliseconds(3600000, 0), 3600000u);
}

TEST(FrameRate, FrameTimeAcrossTheWrap)
{
    EXPECT_EQ(FrameMilliseconds(15, 4294967290u), 21u);
    EXPECT_EQ(FrameMilliseconds(0, 4294967295u), 1u);
    EXPECT_EQ(FrameMilliseconds(1016, 1000), 16u);
    // A first frame after 2^31 ms or more of uptime: the whole time, not a negative number.
    EXPECT_EQ(FrameMilliseconds(4294967295u, 0), 4294967295u);
}

TEST(StatusLine, Text)
{
    char text[128];
    FormatStatusLine(text, sizeof text, "HAL", 640, 480, 16, 25.0f, 16);
    EXPECT_STREQ(text, "HAL - 640x480x16 - 25.000 fps - 16 ms");
    FormatStatusLine(text, sizeof text, "Ref", 800, 600, 16, 1.0f / 3600.0f, 3600000);
    EXPECT_STREQ(text, "Ref - 800x600x16 - 0.000 fps - 3600000 ms");
    FormatStatusLine(text, sizeof text, "HAL", 640, 480, 16, 0.0f, 2147483648u);
    EXPECT_STREQ(text, "HAL - 640x480x16 - 0.000 fps - 2147483648 ms");
}

} // namespace
