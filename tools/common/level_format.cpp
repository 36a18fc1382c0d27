// level_format.cpp -- conversion between heights and level file bytes.
#include "common/level_format.h"

#include <algorithm>

namespace qmtools {

std::vector<std::uint8_t> EncodeHeights(const Heights& heights)
{
    std::vector<std::uint8_t> bytes(kHeightBytes);
    for (std::size_t i = 0; i < kCells; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(heights[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(heights[i] >> 8);
    }
    return bytes;
}

Heights DecodeHeights(std::span<const std::uint8_t> fileBytes)
{
    Heights heights{};
    const std::size_t n = std::min(fileBytes.size(), kHeightBytes);
    for (std::size_t b = 0; b < n; ++b) {
        // Even bytes are low bytes, odd bytes high bytes: the file is little-endian.
        const unsigned shift = (b & 1) ? 8u : 0u;
        heights[b / 2] = static_cast<std::uint16_t>(heights[b / 2] | (fileBytes[b] << shift));
    }
    return heights;
}

std::vector<std::uint8_t> ReplaceHeights(std::span<const std::uint8_t> oldFile, const Heights& heights)
{
    std::vector<std::uint8_t> bytes = EncodeHeights(heights);
    if (oldFile.size() > kHeightBytes) bytes.insert(bytes.end(), oldFile.begin() + kHeightBytes, oldFile.end());
    return bytes;
}

} // namespace qmtools
