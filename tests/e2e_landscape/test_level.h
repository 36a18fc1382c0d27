// test_level.h -- a small level of our own: water with one island in front of the starting camera
#pragma once

#include <stdint.h>

#include <string>

// Heights of the test level, row-major 128 x 128. The island stands at
// column 12, row 17 (ahead of the camera that starts at heading 90, looking
// toward lower columns) and rises to `peak`; everything else is water.
inline uint16_t TestLevelHeight(int row, int column, uint16_t peak = 1000)
{
    const int dx = column - 12;
    const int dz = row - 17;
    const int d2 = dx * dx + dz * dz;
    const int radius2 = 49; // 7 cells
    if (d2 >= radius2) return 0;
    return static_cast<uint16_t>(peak * (radius2 - d2) / radius2);
}

// The level file's bytes: little-endian heights, then a tail that must survive.
inline std::string TestLevelBytes()
{
    std::string bytes;
    for (int r = 0; r < 128; ++r) {
        for (int c = 0; c < 128; ++c) {
            const uint16_t h = TestLevelHeight(r, c);
            bytes.push_back(static_cast<char>(h & 0xFF));
            bytes.push_back(static_cast<char>(h >> 8));
        }
    }
    return bytes;
}
