// terrain_test.cpp -- the generated terrain: range, sea, seams, repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "levelgen/periodic_noise.h"
#include "levelgen/terrain.h"

using namespace qmtools;

namespace {

// Mean absolute height step across each of the 128 lines between neighbouring
// columns (or rows), the line between 127 and 0 included.
std::vector<double> StepsAcrossLines(const Heights& h, bool betweenColumns)
{
    std::vector<double> steps(kSide, 0.0);
    for (int line = 0; line < kSide; ++line) {
        for (int k = 0; k < kSide; ++k) {
            const std::size_t a = betweenColumns ? CellIndex(k, line) : CellIndex(line, k);
            const std::size_t b = betweenColumns ? CellIndex(k, line + 1) : CellIndex(line + 1, k);
            steps[line] += std::abs(h[a] - h[b]);
        }
        steps[line] /= kSide;
    }
    return steps;
}

} // namespace

TEST(PeriodicNoise, RepeatsEvery128CellsInBothDirections)
{
    const PeriodicNoise noise(42, 0);
    for (int frequency : {1, 3, 4, 8, 64}) {
        for (double x : {0.0, 0.5, 17.0, 63.25, 127.0}) {
            for (double y : {0.0, 31.5, 100.0}) {
                const double n = noise.Sample(x, y, frequency);
                EXPECT_EQ(n, noise.Sample(x + 128, y, frequency)) << frequency << " " << x << " " << y;
                EXPECT_EQ(n, noise.Sample(x, y - 128, frequency)) << frequency << " " << x << " " << y;
                EXPECT_LE(std::abs(n), 1.0);
            }
        }
    }
    // Not constant: the seed and the position matter.
    EXPECT_NE(noise.Sample(10.3, 20.7, 4), noise.Sample(40.3, 70.7, 4));
    EXPECT_NE(noise.Sample(10.3, 20.7, 4), PeriodicNoise(43, 0).Sample(10.3, 20.7, 4));
}

TEST(Terrain, IslandsWithHillsWithinRangeAndASeaShare)
{
    for (std::uint64_t seed : {0ull, 1ull, 7ull, 123456789ull, 18446744073709551615ull}) {
        TerrainOptions options;
        options.seed = seed;
        const Heights h = GenerateTerrain(options);
        const std::size_t sea = static_cast<std::size_t>(std::count(h.begin(), h.end(), 0));
        const std::uint16_t peak = *std::max_element(h.begin(), h.end());
        EXPECT_NEAR(static_cast<double>(sea) / kCells, options.seaFraction, 0.02) << "seed " << seed;
        EXPECT_LE(peak, kMaxHeight) << "seed " << seed;
        EXPECT_GE(peak, 1000) << "seed " << seed << ": no hills";
        // Hills, not a plateau: land heights spread over the range.
        const std::size_t high =
            static_cast<std::size_t>(std::count_if(h.begin(), h.end(), [](auto v) { return v > 600; }));
        EXPECT_GT(high, kCells / 50) << "seed " << seed;
        EXPECT_LT(high, kCells / 3) << "seed " << seed;

        // The editor's first view (rows and columns 0..35) shows land and water.
        int land = 0;
        for (int r = 0; r < 36; ++r)
            for (int c = 0; c < 36; ++c) land += h[CellIndex(r, c)] > 0;
        EXPECT_GT(land, 36 * 36 / 4) << "seed " << seed;
        EXPECT_LT(land, 36 * 36 * 3 / 4) << "seed " << seed;
    }
}

TEST(Terrain, SeamlessAcrossTheWrappingEdges)
{
    // A terrain that does not wrap has a cliff where its edges meet. The map is
    // turned to face the first view, which can move that line anywhere, so
    // every line between neighbouring columns and rows is checked: none may be
    // much steeper than a typical one.
    for (std::uint64_t seed : {1ull, 2ull, 3ull, 99ull}) {
        TerrainOptions options;
        options.seed = seed;
        const Heights h = GenerateTerrain(options);
        for (bool betweenColumns : {true, false}) {
            std::vector<double> steps = StepsAcrossLines(h, betweenColumns);
            const double seam = steps[kSide - 1];
            std::sort(steps.begin(), steps.end());
            const double median = steps[kSide / 2];
            EXPECT_GT(median, 0.0);
            EXPECT_LT(steps.back(), 4.0 * median) << "seed " << seed << (betweenColumns ? " columns" : " rows");
            EXPECT_LT(seam, 4.0 * median) << "seed " << seed << (betweenColumns ? " columns" : " rows");
        }
    }
}

TEST(Terrain, SameSeedSameTerrainOtherSeedOtherTerrain)
{
    TerrainOptions a, b;
    a.seed = b.seed = 20261213;
    EXPECT_EQ(GenerateTerrain(a), GenerateTerrain(b));
    b.seed = 20261214;
    const Heights ha = GenerateTerrain(a), hb = GenerateTerrain(b);
    std::size_t same = 0;
    for (std::size_t i = 0; i < kCells; ++i) same += ha[i] == hb[i];
    EXPECT_LT(same, kCells * 3 / 4); // mostly the shared sea, not the same land

    TerrainOptions dry = a;
    dry.seaFraction = 0.2;
    const Heights hd = GenerateTerrain(dry);
    EXPECT_NEAR(std::count(hd.begin(), hd.end(), 0) / double(kCells), 0.2, 0.02);
}
