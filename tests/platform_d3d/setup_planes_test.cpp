// setup_planes_test.cpp -- triangle planes hold the set-up formula exactly, whichever lanes compute them
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <random>

#include "d3d/screen_vertex.h"

namespace {

using namespace w32::d3d;

// The gradients as written next to SetupPlanes, one attribute at a time in
// doubles, rounded to float at the end; min and max as std::min/max give them.
void ReferencePlanes(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, float ax[],
                     float ay[], float lo[], float hi[])
{
    double dx1 = (v1.x - v0.x) / 16.0, dy1 = (v1.y - v0.y) / 16.0;
    double dx2 = (v2.x - v0.x) / 16.0, dy2 = (v2.y - v0.y) / 16.0;
    double inv = 1.0 / (dx1 * dy2 - dx2 * dy1);
    for (int k = 0; k < kAttributeCount; ++k) {
        double a0 = v0.attr[k], d1 = v1.attr[k] - a0, d2 = v2.attr[k] - a0;
        ax[k] = (float)((d1 * dy2 - d2 * dy1) * inv);
        ay[k] = (float)((d2 * dx1 - d1 * dx2) * inv);
        lo[k] = std::min({v0.attr[k], v1.attr[k], v2.attr[k]});
        hi[k] = std::max({v0.attr[k], v1.attr[k], v2.attr[k]});
    }
}

TEST(SetupPlanes, EveryAttributeFollowsTheFormulaBitForBit)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(-4000, 14000);
    std::uniform_real_distribution<float> colour(0.0f, 255.0f), fog(0.0f, 1.0f);
    int compared = 0;
    for (int t = 0; t < 2000; ++t) {
        ScreenVertex v[3];
        for (ScreenVertex& s : v) {
            s.x = pos(rng);
            s.y = pos(rng);
            s.z = 1000.0f;
            for (int k = 0; k < kFog; ++k) s.attr[k] = colour(rng);
            s.attr[kFog] = fog(rng);
        }
        if (t % 7 == 0) v[2].attr[kRed] = v[0].attr[kRed]; // equal values in min and max
        TrianglePlanes p;
        if (!SetupPlanes(v[0], v[1], v[2], &p)) continue;
        float ax[kAttributeCount], ay[kAttributeCount], lo[kAttributeCount], hi[kAttributeCount];
        ReferencePlanes(v[0], v[1], v[2], ax, ay, lo, hi);
        ASSERT_EQ(memcmp(p.a0, v[0].attr, sizeof p.a0), 0) << "triangle " << t;
        ASSERT_EQ(memcmp(p.ax, ax, sizeof ax), 0) << "triangle " << t;
        ASSERT_EQ(memcmp(p.ay, ay, sizeof ay), 0) << "triangle " << t;
        ASSERT_EQ(memcmp(p.minA, lo, sizeof lo), 0) << "triangle " << t;
        ASSERT_EQ(memcmp(p.maxA, hi, sizeof hi), 0) << "triangle " << t;
        ++compared;
    }
    EXPECT_GT(compared, 1900);
}

} // namespace
