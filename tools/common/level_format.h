// level_format.h -- the layout of "level.dat" as the level tools see it.
//
// The file has no header: its first 32,768 bytes are 128 x 128 unsigned 16-bit
// little-endian heights, row-major (row r, column c at byte 2 * (128 r + c)).
// Whatever follows is not ours and is carried along unchanged. The editor keeps
// the heights it edits within 0..kMaxHeight; the map wraps in both directions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qmtools {

inline constexpr int kSide = 128;                       // cells per row and per column
inline constexpr std::size_t kCells = 128 * 128;        // heights in the map
inline constexpr std::size_t kHeightBytes = 2 * kCells; // 32,768
inline constexpr std::uint16_t kMaxHeight = 1280;       // the editor's brush ceiling

using Heights = std::array<std::uint16_t, kCells>;

// Index of row r, column c, both reduced modulo 128 (so -1 is 127) the way the
// editor addresses its grid.
constexpr std::size_t CellIndex(int row, int column)
{
    return static_cast<std::size_t>(row & (kSide - 1)) * kSide + static_cast<std::size_t>(column & (kSide - 1));
}

// The heights as the file stores them, byte by byte, whatever the host's order.
std::vector<std::uint8_t> EncodeHeights(const Heights& heights);

// The heights that the editor would load from these file bytes: only the first
// 32,768 bytes count; a shorter file leaves the rest zero, and an odd length
// gives the last height its low byte only.
Heights DecodeHeights(std::span<const std::uint8_t> fileBytes);

// A whole new file: the encoded heights followed by everything the old file
// held after its first 32,768 bytes (nothing if it was shorter or missing).
std::vector<std::uint8_t> ReplaceHeights(std::span<const std::uint8_t> oldFile, const Heights& heights);

} // namespace qmtools
