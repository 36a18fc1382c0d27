// heightmap.h -- the 128 x 128 ground heights, their wrapping addressing and the level file
//
// The grid is closed on itself: every row and column that addresses it is
// first reduced to its non-negative remainder modulo 128, so -1 is 127 and
// 128 is 0. Heights are plain unsigned counts (0 is water); the brush keeps
// the cells it edits within 0..HEIGHT_CEILING.
#pragma once

#include <stdint.h>

constexpr int32_t MAP_SIZE = 128; // cells along each axis
constexpr int32_t MAP_CELLS = MAP_SIZE * MAP_SIZE;
constexpr uint32_t LEVEL_BYTES = 32768;   // bytes of the grid at the start of "level.dat"
constexpr uint16_t HEIGHT_CEILING = 1280; // highest height the brush leaves in a cell

// Row-major: row r, column c is element r * 128 + c. Column runs along world x,
// row along world z. All zero at start.
extern uint16_t HeightMap[MAP_CELLS];

// Non-negative remainder modulo 128 (two's complement: the low seven bits).
inline int32_t WrapCell(int32_t coordinate)
{
    return coordinate & (MAP_SIZE - 1);
}

// Element index of (row, column) after wrapping both.
inline int32_t CellIndex(int32_t row, int32_t column)
{
    return WrapCell(row) * MAP_SIZE + WrapCell(column);
}

inline uint16_t GetHeight(int32_t row, int32_t column)
{
    return HeightMap[CellIndex(row, column)];
}

inline void SetHeight(int32_t row, int32_t column, uint16_t height)
{
    HeightMap[CellIndex(row, column)] = height;
}

// The level file: "level.dat" in the working directory, unless the command
// line names another with the Save keyword. Set before LoadLevel, then fixed.
extern const char* levelPath;

// The level file's own name, without its folders: for the title and messages.
const char* LevelFileName();
// The part of a path after its last '/' or '\'.
const char* FileNameOf(const char* path);

// Fills the grid from the first 32,768 bytes of the level file (little-endian);
// a missing file leaves it all zero, a short one leaves the tail zero. Silent
// on every failure.
void LoadLevel();

// The grid as the level file stores it: LEVEL_BYTES bytes, little-endian.
void GridToBytes(uint8_t* bytes);

// Writes the grid over the first 32,768 bytes of the existing "level.dat"
// without sharing; never creates the file, never touches later bytes.
// Silent on every failure.
void SaveLevel();
