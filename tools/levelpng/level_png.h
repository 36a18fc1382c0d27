// level_png.h -- a level's heights as a 16-bit greyscale PNG, and back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/level_format.h"
#include "common/output_check.h"
#include "levelpng/png_codec.h"

namespace qmtools {

// How PNG samples relate to heights.
//  kRaw:   a sample is the height itself (export and import are exact inverses).
//  kRange: the PNG's full range (0..65535, or 0..255 for an 8-bit import) maps
//          linearly to 0..1280, rounded to the nearest; heights above 1280 export
//          as 65535. Export then import with kRange also gives back every height
//          within 0..1280, since 65535 / 1280 > 1 keeps the steps apart.
enum class SampleScale { kRaw, kRange };

// The heights as a 128 x 128, 16-bit greyscale PNG. `clipped` counts heights
// above 1280 that kRange had to clip. Fails only when libpng does (memory).
bool HeightsToPng(const Heights& heights, SampleScale scale, std::vector<std::uint8_t>& png, std::size_t& clipped,
                  std::string& error);

// Heights from a 128 x 128 greyscale PNG of 8 or 16 bits. On refusal `error`
// says why and `heights` is unchanged. `aboveCeiling` counts heights above 1280.
bool PngToHeights(std::span<const std::uint8_t> png, SampleScale scale, Heights& heights, std::size_t& aboveCeiling,
                  std::string& error);
bool PngToHeights(const PngSource& png, SampleScale scale, Heights& heights, std::size_t& aboveCeiling,
                  std::string& error);

// What a command did, for the user.
struct Report {
    std::vector<std::string> notes;    // what was done beyond the obvious
    std::vector<std::string> warnings; // what the user may not have expected
    std::string error;                 // why it failed
};

// Writes the first 32,768 bytes of the level (a shorter file reads as the editor
// reads it, zero-padded) as a PNG, replacing `pngPath` as a whole. Only those
// bytes are read, whatever the level's size. Without --force an existing
// `pngPath` that is not a PNG, or that is the level itself (the arguments
// swapped, or a link to it), is refused and left as it is.
bool ExportLevel(const std::string& levelPath, const std::string& pngPath, SampleScale scale, Report& report,
                 Force force = Force::kOff);

// Replaces the first 32,768 bytes of the level with the heights of the PNG and
// keeps every byte after them; creates the level when it does not exist. A PNG
// that is refused, or any failure, leaves the level exactly as it was; so does
// a level that is the PNG itself, however named. The PNG
// and the level's tail are read piece by piece: memory stays bounded by the
// grid, not by either file's size, and a sparse tail stays sparse.
bool ImportLevel(const std::string& pngPath, const std::string& levelPath, SampleScale scale, Report& report);

} // namespace qmtools
