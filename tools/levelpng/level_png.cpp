// level_png.cpp -- export and import between level files and greyscale PNGs.
#include "levelpng/level_png.h"

#include "common/file_io.h"
#include "levelpng/png_codec.h"

namespace qmtools {
namespace {

// The largest 16-bit sample; kRange maps heights 0..kMaxHeight onto 0..kFullRange16.
constexpr std::uint32_t kFullRange16 = 65535;

// Rounds to the nearest sample by adding half the divisor before dividing: with kMaxHeight at
// 1280, as the messages here say, height 640 gives (640 * 65535 + 640) / 1280 = 32768 and height 1
// gives 51. A height above the ceiling is counted in `clipped` and becomes 65535 instead of a
// value past the range; kRaw passes each height through and counts nothing.
std::uint16_t ToSample(std::uint16_t height, SampleScale scale, std::size_t& clipped)
{
    if (scale == SampleScale::kRaw) return height;
    if (height > kMaxHeight) {
        ++clipped;
        return kFullRange16;
    }
    return static_cast<std::uint16_t>((height * kFullRange16 + kMaxHeight / 2) / kMaxHeight);
}

// The inverse rounding: 16-bit sample 32768 gives (32768 * 1280 + 32767) / 65535 = 640, and 8-bit
// sample 255 gives 1280. The product fits in 32 bits, at most 65535 * 1280 = 83,884,800.
std::uint16_t ToHeight(std::uint16_t sample, std::uint32_t fullRange, SampleScale scale)
{
    if (scale == SampleScale::kRaw) return sample;
    return static_cast<std::uint16_t>((sample * std::uint32_t{kMaxHeight} + fullRange / 2) / fullRange);
}

} // namespace

bool HeightsToPng(const Heights& heights, SampleScale scale, std::vector<std::uint8_t>& png, std::size_t& clipped,
                  std::string& error)
{
    clipped = 0;
    std::vector<std::uint8_t> rows(2 * kCells);
    for (std::size_t i = 0; i < kCells; ++i) {
        const std::uint16_t v = ToSample(heights[i], scale, clipped);
        rows[2 * i] = static_cast<std::uint8_t>(v >> 8); // PNG samples are big-endian
        rows[2 * i + 1] = static_cast<std::uint8_t>(v & 0xFF);
    }
    PngLayout layout;
    layout.width = kSide;
    layout.height = kSide;
    layout.bitDepth = 16;
    layout.colorType = kPngGrey;
    return EncodePng(layout, rows, png, error);
}

bool PngToHeights(std::span<const std::uint8_t> png, SampleScale scale, Heights& heights, std::size_t& aboveCeiling,
                  std::string& error)
{
    return PngToHeights(PngSource(png), scale, heights, aboveCeiling, error);
}

bool PngToHeights(const PngSource& png, SampleScale scale, Heights& heights, std::size_t& aboveCeiling,
                  std::string& error)
{
    std::vector<std::uint16_t> samples;
    int bitDepth = 0;
    // A refusal returns here, before the loop, so `heights` is only written once every sample has
    // been decoded.
    if (!DecodeGreyPng(png, kSide, kSide, samples, bitDepth, error)) return false;
    const std::uint32_t fullRange = bitDepth == 16 ? kFullRange16 : 255;
    aboveCeiling = 0;
    for (std::size_t i = 0; i < kCells; ++i) {
        heights[i] = ToHeight(samples[i], fullRange, scale);
        // Under kRange the largest sample maps to exactly kMaxHeight, so only kRaw can add to this
        // count.
        aboveCeiling += heights[i] > kMaxHeight;
    }
    return true;
}

bool ExportLevel(const std::string& levelPath, const std::string& pngPath, SampleScale scale, Report& report,
                 Force force)
{
    // The output path is checked before the level is opened, so a refused path leaves the level
    // unread.
    report.error = CheckOutput(pngPath, {levelPath}, Replaceable::kPng, force);
    if (!report.error.empty()) return false;
    InputFile file;
    switch (file.Open(levelPath, report.error)) {
    case ReadResult::kMissing: report.error = "cannot open '" + levelPath + "': no such file"; return false;
    case ReadResult::kFailed: return false;
    case ReadResult::kOk: break;
    }
    std::vector<std::uint8_t> level(kHeightBytes);
    // At most kHeightBytes are read whatever the file's size; a negative count is a failure, and
    // the vector is cut to the count read.
    const std::int64_t got = file.ReadAt(0, level.data(), level.size(), report.error);
    if (got < 0) return false;
    level.resize(static_cast<std::size_t>(got));
    if (level.size() < kHeightBytes) {
        report.warnings.push_back("'" + levelPath + "' holds only " + std::to_string(level.size())
                                  + " of 32768 bytes of heights; the missing heights are exported as 0,"
                                    " as the editor loads them");
    }
    std::size_t clipped = 0;
    std::vector<std::uint8_t> png;
    // `clipped` can only be nonzero under kRange, since ToSample counts nothing for kRaw.
    if (!HeightsToPng(DecodeHeights(level), scale, png, clipped, report.error)) return false;
    if (clipped > 0) {
        report.warnings.push_back(std::to_string(clipped) + " heights above 1280 were exported as white (65535)");
    }
    return WriteFileAtomically(pngPath, png, Overwrite::kReplace, report.error) == WriteResult::kOk;
}

bool ImportLevel(const std::string& pngPath, const std::string& levelPath, SampleScale scale, Report& report)
{
    // Import offers no --force, so the output check runs without one.
    report.error = CheckOutput(levelPath, {pngPath}, Replaceable::kAnything, Force::kNotOffered);
    if (!report.error.empty()) return false;
    InputFile pngFile;
    switch (pngFile.Open(pngPath, report.error)) {
    case ReadResult::kMissing: report.error = "cannot open '" + pngPath + "': no such file"; return false;
    case ReadResult::kFailed: return false;
    case ReadResult::kOk: break;
    }
    Heights heights{};
    std::size_t aboveCeiling = 0;
    std::string why;
    // The PNG is decoded in full before the level is opened or written, so a refusal leaves the
    // level untouched.
    if (!PngToHeights(PngSource(pngFile), scale, heights, aboveCeiling, why)) {
        report.error = "'" + pngPath + "' was refused: " + why + "; '" + levelPath + "' was left as it was";
        return false;
    }
    InputFile level;
    // A missing level is allowed and means creating it; only a failed open stops the import.
    const ReadResult read = level.Open(levelPath, report.error);
    if (read == ReadResult::kFailed) return false;
    // Bytes past the heights, kept as they are: a 40,000-byte level has a tail of 40,000 - 32,768
    // = 7,232. A missing or shorter level has none, and the new file holds just the encoded
    // heights.
    const std::uint64_t tail = read == ReadResult::kOk && level.Size() > kHeightBytes ? level.Size() - kHeightBytes : 0;
    const std::vector<std::uint8_t> encoded = EncodeHeights(heights);
    // Run by WriteFileAtomically on the new file's descriptor: the heights go at offset 0, then
    // the tail is copied with kHeightBytes as both its source and destination offset.
    auto fill = [&](int fd, std::string& error) {
        if (!WriteAllAt(fd, encoded, 0)) return false;
        if (tail > 0 && !level.CopyTail(kHeightBytes, fd, kHeightBytes, error)) return false;
        level.Close(); // read to the end; Windows would not replace it while open
        return true;
    };
    if (WriteFileAtomically(levelPath, fill, Overwrite::kReplace, report.error) != WriteResult::kOk) return false;
    if (read == ReadResult::kMissing)
        report.notes.push_back("created '" + levelPath + "'");
    else if (tail > 0)
        report.notes.push_back("kept the " + std::to_string(tail) + " bytes after the heights");
    if (aboveCeiling > 0) {
        report.warnings.push_back(std::to_string(aboveCeiling)
                                  + " heights are above 1280, the editor's highest ground;"
                                    " --scale maps the PNG's full range to 0..1280");
    }
    return true;
}

} // namespace qmtools
