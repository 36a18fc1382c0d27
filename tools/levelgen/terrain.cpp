// terrain.cpp -- islands and hills from tiling noise, turned to face the first view.
#include "levelgen/terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "levelgen/periodic_noise.h"

namespace qmtools {
namespace {

// The height that the highest land approaches; a little below the brush
// ceiling, to leave room for raising it.
constexpr double kPeak = 1200.0;
// Above this share of kPeak, heights are eased toward kPeak.
constexpr double kKnee = 0.75;

// The editor's first view shows rows and columns 0..35 of the map.
constexpr int kViewSide = 36;

// Noise streams, one per use, so that changing one layer leaves the others alone.
enum Stream : std::uint32_t { kContinent, kWarpX, kWarpY, kHills };

// Shifts the periodic map by whole cells so that the first view holds land and
// water about equally; the terrain itself stays seamless.
Heights FaceFirstView(const Heights& map)
{
    int bestRow = 0, bestColumn = 0;
    int bestScore = kViewSide * kViewSide + 1;
    for (int dr = 0; dr < kSide; dr += 4) {
        for (int dc = 0; dc < kSide; dc += 4) {
            int land = 0;
            for (int r = 0; r < kViewSide; ++r)
                for (int c = 0; c < kViewSide; ++c) land += map[CellIndex(r + dr, c + dc)] > 0;
            const int score = std::abs(2 * land - kViewSide * kViewSide);
            if (score < bestScore) {
                bestScore = score;
                bestRow = dr;
                bestColumn = dc;
            }
        }
    }
    Heights shifted{};
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) shifted[CellIndex(r, c)] = map[CellIndex(r + bestRow, c + bestColumn)];
    return shifted;
}

} // namespace

Heights GenerateTerrain(const TerrainOptions& options)
{
    const PeriodicNoise continent(options.seed, kContinent);
    const PeriodicNoise warpX(options.seed, kWarpX);
    const PeriodicNoise warpY(options.seed, kWarpY);
    const PeriodicNoise hills(options.seed, kHills);

    // Low-frequency land masses, their outlines bent by a second noise so that
    // coasts get bays and capes instead of round blobs.
    std::vector<double> elevation(kCells);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const double wx = c + 9.0 * warpX.Fractal(c, r, 4, 3, 0.5);
            const double wy = r + 9.0 * warpY.Fractal(c, r, 4, 3, 0.5);
            elevation[CellIndex(r, c)] = continent.Fractal(wx, wy, 4, 5, 0.5);
        }
    }

    // Sea level at the quantile that leaves the wanted share under water.
    std::vector<double> sorted = elevation;
    const double sea = std::clamp(options.seaFraction, 0.0, 0.95);
    const auto nth = sorted.begin() + static_cast<std::ptrdiff_t>(sea * (kCells - 1));
    std::nth_element(sorted.begin(), nth, sorted.end());
    const double seaLevel = *nth;
    const double top = *std::max_element(elevation.begin(), elevation.end());
    const double range = top > seaLevel ? top - seaLevel : 1.0;

    std::vector<double> land(kCells, 0.0);
    std::vector<double> landValues;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const std::size_t i = CellIndex(r, c);
            if (elevation[i] <= seaLevel) continue;
            const double l = (elevation[i] - seaLevel) / range; // 0 at the coast, 1 on top
            // Ridged detail grows with the height, so the shores stay smooth.
            const double ridge = 1.0 - std::abs(hills.Fractal(c, r, 8, 3, 0.5));
            land[i] = l * (0.55 + 0.45 * ridge * ridge);
            landValues.push_back(land[i]);
        }
    }
    if (landValues.empty()) return Heights{};

    // Scale by a high quantile rather than the single highest point, so that one
    // lone spike cannot flatten the rest; the few cells above it are eased into
    // the peak height instead of being cut off flat.
    const auto q = landValues.begin() + static_cast<std::ptrdiff_t>(0.97 * (landValues.size() - 1));
    std::nth_element(landValues.begin(), q, landValues.end());
    const double reference = *q > 0 ? *q : 1.0;

    Heights heights{};
    for (std::size_t i = 0; i < kCells; ++i) {
        if (elevation[i] <= seaLevel) continue;
        double x = land[i] / reference;
        if (x > kKnee) x = kKnee + (x - kKnee) / (1.0 + (x - kKnee) / (1.0 - kKnee));
        const long h = std::lround(x * kPeak);
        // Every land cell stays above water, so the coastline is the noise's.
        heights[i] = static_cast<std::uint16_t>(std::clamp<long>(h, 1, kMaxHeight));
    }
    return FaceFirstView(heights);
}

} // namespace qmtools
