// terrain.h -- the terrain generator behind levelgen.
#pragma once

#include <cstdint>

#include "common/level_format.h"

namespace qmtools {

struct TerrainOptions {
    std::uint64_t seed = 1;
    double seaFraction = 0.5; // share of the cells left at height 0 (water)
};

// Islands with hills and gentle shores: a share `seaFraction` of the cells is
// water (height 0), the rest rises up to at most kMaxHeight. The terrain repeats
// every 128 cells, as the editor's wrapping map does, and one seed always gives
// the same heights. The map is turned so that the editor's first view (the
// corner rows 0..35, columns 0..35) shows both land and water.
Heights GenerateTerrain(const TerrainOptions& options);

} // namespace qmtools
