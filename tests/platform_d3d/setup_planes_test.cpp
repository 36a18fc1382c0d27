// setup_planes_test.cpp -- the vector form of triangle set-up gives the scalar reference's planes bit for bit
#include <gtest/gtest.h>

#include <string.h>

#include <random>

#include "d3d/screen_vertex.h"

namespace {

using namespace w32::d3d;

// Every field the rasterisers read, floats by their bits (so that -0 and +0 differ).
void ExpectSamePlanes(const TrianglePlanes& fast, const TrianglePlanes& ref, int t)
{
    // Floats are compared by their bytes, so a -0 against a +0 fails and a NaN matches an
    // identical NaN; EXPECT_EQ on a float would do the opposite in both cases.
    EXPECT_EQ(memcmp(&fast.ox, &ref.ox, sizeof ref.ox), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(&fast.oy, &ref.oy, sizeof ref.oy), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(fast.a0, ref.a0, sizeof ref.a0), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(fast.ax, ref.ax, sizeof ref.ax), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(fast.ay, ref.ay, sizeof ref.ay), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(fast.minA, ref.minA, sizeof ref.minA), 0) << "triangle " << t;
    EXPECT_EQ(memcmp(fast.maxA, ref.maxA, sizeof ref.maxA), 0) << "triangle " << t;
    EXPECT_EQ(fast.refX, ref.refX) << "triangle " << t;
    EXPECT_EQ(fast.refY, ref.refY) << "triangle " << t;
    EXPECT_EQ(fast.z0, ref.z0) << "triangle " << t;
    EXPECT_EQ(fast.zx, ref.zx) << "triangle " << t;
    EXPECT_EQ(fast.zy, ref.zy) << "triangle " << t;
    EXPECT_EQ(fast.minZ, ref.minZ) << "triangle " << t;
    EXPECT_EQ(fast.maxZ, ref.maxZ) << "triangle " << t;
}

TEST(SetupPlanes, TheVectorFormGivesTheReferencePlanesBitForBit)
{
    // A fixed seed gives every run the same 2000 triangles, so a failure names a triangle number
    // that can be replayed.
    std::mt19937 rng(3);
    // Positions reach far past both sides of any ordinary target, so large and negative
    // coordinates go through set-up too.
    std::uniform_int_distribution<int> pos(-4000, 14000);
    std::uniform_real_distribution<float> colour(0.0f, 255.0f), fog(0.0f, 1.0f), depth(0.0f, 65535.0f);
    int compared = 0;
    for (int t = 0; t < 2000; ++t) {
        ScreenVertex v[3];
        for (ScreenVertex& s : v) {
            s.x = pos(rng);
            s.y = pos(rng);
            s.z = depth(rng);
            for (int k = 0; k < kFog; ++k) s.attr[k] = colour(rng);
            s.attr[kFog] = fog(rng);
        }
        // Every seventh triangle (t = 0, 7, 14, …) gets two equal red values, so the per-attribute
        // minimum and maximum meet a tie.
        if (t % 7 == 0) v[2].attr[kRed] = v[0].attr[kRed];                    // equal values in min and max
        // Every eleventh triangle gets green -0 and +0, which only the byte comparison can tell
        // apart; t = 0 and t = 77 also take the red tie above.
        if (t % 11 == 0) v[1].attr[kGreen] = -0.0f, v[2].attr[kGreen] = 0.0f; // zeros of both signs
        TrianglePlanes fast, ref;
        const bool fastHasArea = SetupPlanes(v[0], v[1], v[2], &fast);
        // The test stops at the first disagreement about area, because the planes of a triangle
        // that one form accepts and the other refuses cannot be compared.
        ASSERT_EQ(fastHasArea, SetupPlanesScalar(v[0], v[1], v[2], &ref)) << "triangle " << t;
        if (!fastHasArea) continue;
        ExpectSamePlanes(fast, ref, t);
        ++compared;
    }
    // Random triangles almost always have area, so fewer than 1900 compared out of 2000 would mean
    // the comparison had quietly stopped running.
    EXPECT_GT(compared, 1900);
}

TEST(SetupPlanes, BothFormsRefuseTrianglesWithoutArea)
{
    ScreenVertex v[3] = {};
    // (16,16), (48,48) and (80,80) lie on one line, so twice the signed area is 32·64 − 32·64 = 0.
    v[0].x = 16, v[0].y = 16;
    v[1].x = 48, v[1].y = 48;
    v[2].x = 80, v[2].y = 80; // on one line
    TrianglePlanes p;
    EXPECT_FALSE(SetupPlanes(v[0], v[1], v[2], &p));
    EXPECT_FALSE(SetupPlanesScalar(v[0], v[1], v[2], &p));
    // Moving the third vertex to (80,81) makes twice the area 32·65 − 32·64 = 32, which both forms
    // must accept.
    v[2].y = 81;
    EXPECT_TRUE(SetupPlanes(v[0], v[1], v[2], &p));
    EXPECT_TRUE(SetupPlanesScalar(v[0], v[1], v[2], &p));
}

} // namespace
