// level_png_test.cpp -- export to and import from greyscale PNG, and what is refused.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <zlib.h>

#include "levelpng/level_png.h"
#include "levelpng/png_codec.h"
#include "tool_test_support.h"

using namespace qmtools;
using qmtest::ReadBytes;
using qmtest::TempDir;
using qmtest::WriteBytes;

namespace {

// A PNG of any layout whose every sample is `sample` (a 16-bit sample big-endian).
std::vector<std::uint8_t> UniformPng(PngLayout layout, std::uint16_t sample)
{
    // Samples per pixel by colour type; grey and palette images fall through to one.
    const int channels = layout.colorType == kPngRgb         ? 3
                         : layout.colorType == kPngGreyAlpha ? 2
                         : layout.colorType == kPngRgbAlpha  ? 4
                                                             : 1;
    // Bytes per row are rounded up to whole bytes: 128 pixels of one 4-bit sample take (512 + 7) /
    // 8 = 64.
    const std::size_t rowBytes = (layout.width * channels * layout.bitDepth + 7) / 8;
    std::vector<std::uint8_t> rows(rowBytes * layout.height);
    // At 16 bits, even bytes carry the sample's high byte and odd ones its low byte; at lower
    // depths each byte is just the sample's low eight bits.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = layout.bitDepth == 16 ? static_cast<std::uint8_t>(i % 2 ? sample & 0xFF : sample >> 8)
                                        : static_cast<std::uint8_t>(sample);
    std::vector<std::uint8_t> png;
    std::string error;
    // An encoding failure is recorded as a test failure, and whatever `png` holds is still
    // returned.
    if (!EncodePng(layout, rows, png, error)) ADD_FAILURE() << error;
    return png;
}

// Fills a PngLayout from its parts; only the interlace flag has a default.
PngLayout Layout(std::uint32_t w, std::uint32_t h, int depth, int type, bool interlaced = false)
{
    PngLayout l;
    l.width = w;
    l.height = h;
    l.bitDepth = depth;
    l.colorType = type;
    l.interlaced = interlaced;
    return l;
}

// Offset of the first byte of the data of the first chunk of this type.
std::size_t ChunkData(const std::vector<std::uint8_t>& png, const char* type)
{
    // Scanning starts past the 8-byte signature. Each chunk spans a 4-byte length, a 4-byte type,
    // its data and a 4-byte checksum, hence the step of 12 + length; the loop ends once fewer than
    // 8 bytes remain for a chunk header.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length =
            (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        // The type occupies the four bytes after the length, and the returned offset skips both.
        if (std::equal(type, type + 4, png.begin() + at + 4)) return at + 8;
        at += 12 + length;
    }
    ADD_FAILURE() << "no chunk " << type;
    return 0;
}

// `png` with a chunk of this type and data put in before the first chunk of
// type `before`; `crcFlip` spoils its checksum.
std::vector<std::uint8_t> WithChunk(std::vector<std::uint8_t> png, const char* type, const std::string& data,
                                    std::uint32_t crcFlip = 0, const char* before = "IDAT")
{
    std::vector<std::uint8_t> chunk;
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so it starts 4 bytes into
    // `chunk`. XOR with a nonzero `crcFlip` makes it wrong; 1, for example, flips the lowest bit.
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0L, chunk.data() + 4, static_cast<uInt>(4 + data.size()))) ^ crcFlip;
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    // Subtracting 8 steps back from the data of `before` to the start of its length field, so the
    // new chunk lands whole ahead of it.
    const std::size_t at = ChunkData(png, before) - 8;
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    return png;
}

// `png` with byte `index` of its IHDR chunk after the length (0..3 the type,
// 4.. the data) set to `value`, its checksum made to match.
std::vector<std::uint8_t> WithHeaderByte(std::vector<std::uint8_t> png, std::size_t index, std::uint8_t value)
{
    // The data offset minus 4 is the type's first byte, so `index` counts from there.
    const std::size_t type = ChunkData(png, "IHDR") - 4;
    png[type + index] = value;
    // IHDR data is 13 bytes, so the checksum runs over 4 + 13 bytes from the type. Callers use
    // index 12 for data byte 8 (bit depth) and index 16 for data byte 12 (interlace method), and
    // the result is written big-endian just after the data.
    const auto crc = static_cast<std::uint32_t>(crc32(0L, png.data() + type, 4 + 13));
    for (int i = 0; i < 4; ++i) png[type + 4 + 13 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// Exports heights as a PNG and checks that it succeeds; the count of clipped heights is dropped.
std::vector<std::uint8_t> LevelPng(const Heights& heights, SampleScale scale)
{
    std::vector<std::uint8_t> png;
    std::size_t clipped = 0;
    std::string error;
    EXPECT_TRUE(HeightsToPng(heights, scale, png, clipped, error)) << error;
    return png;
}

} // namespace

TEST(LevelPng, HeightsSurviveARoundTripThroughPng)
{
    Heights any = DecodeHeights(qmtest::SampleLevelBytes(0)); // includes 65535 and > 1280
    Heights ranged{};
    // Scaled export clips above 1280, so the scaled case uses only heights 0..1280, which then
    // come back exactly.
    for (std::size_t i = 0; i < kCells; ++i) ranged[i] = static_cast<std::uint16_t>(i % 1281);

    struct Case {
        const char* name;
        const Heights* heights;
        SampleScale scale;
    };
    for (const Case& c : {Case{"raw", &any, SampleScale::kRaw}, Case{"scaled", &ranged, SampleScale::kRange}}) {
        const std::vector<std::uint8_t> png = LevelPng(*c.heights, c.scale);
        std::vector<std::uint16_t> samples;
        int depth = 0;
        std::string error;
        // Both scales must produce a 128 x 128 image with 16-bit samples.
        ASSERT_TRUE(DecodeGreyPng(png, 128, 128, samples, depth, error)) << c.name << ": " << error;
        EXPECT_EQ(depth, 16) << c.name;
        Heights back{};
        std::size_t above = 0;
        ASSERT_TRUE(PngToHeights(png, c.scale, back, above, error)) << c.name << ": " << error;
        EXPECT_EQ(back, *c.heights) << c.name;
    }
}

TEST(LevelPng, SamplesBecomeHeights)
{
    // The PNG's sample order is row-major like the level's, and --scale maps
    // the PNG's full range, by its bit depth, onto 0..1280.
    struct Case {
        int depth;
        std::uint16_t sample;
        SampleScale scale;
        std::uint16_t height;
    };
    // Scaled cases worked through: 1 x 1280 / 255 is about 5.02, giving 5; 128 x 1280 / 255 is
    // about 642.51, giving 643; 32768 x 1280 / 65535 is about 640.01, giving 640.
    const Case cases[] = {
        {8, 200, SampleScale::kRaw, 200},       {16, 1000, SampleScale::kRaw, 1000},
        {16, 40000, SampleScale::kRaw, 40000},  {8, 255, SampleScale::kRange, 1280},
        {8, 1, SampleScale::kRange, 5},         {8, 128, SampleScale::kRange, 643},
        {16, 65535, SampleScale::kRange, 1280}, {16, 0, SampleScale::kRange, 0},
        {16, 32768, SampleScale::kRange, 640},
    };
    for (const Case& c : cases) {
        Heights h{};
        std::size_t above = 0;
        std::string error;
        ASSERT_TRUE(PngToHeights(UniformPng(Layout(128, 128, c.depth, kPngGrey), c.sample), c.scale, h, above, error))
            << error;
        EXPECT_EQ(h[0], c.height) << c.depth << "-bit sample " << c.sample;
        EXPECT_EQ(h[kCells - 1], c.height);
        // Only the raw 40000 case lies above 1280, and then every cell counts.
        EXPECT_EQ(above, c.height > 1280 ? kCells : 0u);
    }

    // An interlaced PNG is read in full, in the right order.
    Heights ramp{};
    // Each cell gets its own index as its height, up to 16383, so any misplaced sample would show.
    for (std::size_t i = 0; i < kCells; ++i) ramp[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint8_t> rows;
    // Rows are built as 16-bit big-endian samples in row-major order.
    for (std::uint16_t v : ramp) {
        rows.push_back(static_cast<std::uint8_t>(v >> 8));
        rows.push_back(v & 0xFF);
    }
    std::vector<std::uint8_t> png;
    std::string error;
    // The last argument asks EncodePng for an interlaced image, which import must reassemble into
    // the same order.
    ASSERT_TRUE(EncodePng(Layout(128, 128, 16, kPngGrey, true), rows, png, error)) << error;
    Heights h{};
    std::size_t above = 0;
    ASSERT_TRUE(PngToHeights(png, SampleScale::kRaw, h, above, error)) << error;
    EXPECT_EQ(h, ramp);
}

// With --scale, export maps 0..1280 onto the 16-bit range, to the nearest
// sample (halves up), worked out by hand: h x 65535 / 1280 is 153.6 for 3,
// 32767.5 for 640 and 65483.8 for 1279. Heights above 1280 are white.
TEST(LevelPng, ScaledHeightsBecomeTheNearestSamples)
{
    // More worked samples: 1 x 65535 / 1280 is about 51.2, giving 51; 5 gives about 255.996, hence
    // 256; 1281 and 65535 are clipped to white.
    const struct {
        std::uint16_t height, sample;
    } cases[] = {{0, 0},        {1, 51},       {3, 154},      {5, 256},      {640, 32768},
                 {1279, 65484}, {1280, 65535}, {1281, 65535}, {65535, 65535}};
    Heights heights{};
    // The nine cases repeat through the cells, so the first nine samples hold one of each.
    for (std::size_t i = 0; i < kCells; ++i) heights[i] = cases[i % std::size(cases)].height;
    std::vector<std::uint8_t> png;
    std::size_t clipped = 0;
    std::string error;
    ASSERT_TRUE(HeightsToPng(heights, SampleScale::kRange, png, clipped, error)) << error;
    std::vector<std::uint16_t> samples;
    int depth = 0;
    ASSERT_TRUE(DecodeGreyPng(png, 128, 128, samples, depth, error)) << error;
    ASSERT_EQ(samples.size(), kCells);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(samples[i], cases[i].sample) << "height " << cases[i].height;
    std::size_t above = 0;
    // Export's clipped count must equal the number of heights above 1280, here every 1281 and
    // 65535 cell.
    for (std::uint16_t h : heights) above += h > 1280;
    EXPECT_EQ(clipped, above);
}

TEST(LevelPng, ExportThenImportGivesTheSameBytes)
{
    TempDir dir;
    for (SampleScale scale : {SampleScale::kRaw, SampleScale::kRange}) {
        // The scaled export clips heights above 1280, so that level stays in range.
        std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(1000);
        if (scale == SampleScale::kRange) {
            Heights h = DecodeHeights(level);
            // Reducing each height modulo 1281 keeps it in 0..1280, where the scaled round trip is
            // exact.
            for (auto& v : h) v = static_cast<std::uint16_t>(v % 1281);
            level = ReplaceHeights(level, h);
        }
        WriteBytes(dir / "level.dat", level);
        Report report;
        ASSERT_TRUE(ExportLevel(dir / "level.dat", dir / "level.png", scale, report)) << report.error;
        // No warning is expected for this level in either scale.
        EXPECT_TRUE(report.warnings.empty());
        ASSERT_TRUE(ImportLevel(dir / "level.png", dir / "level.dat", scale, report)) << report.error;
        // Import must reproduce the original bytes, tail included.
        EXPECT_EQ(ReadBytes(dir / "level.dat"), level);

        // Into a level that does not exist yet: the heights alone.
        ASSERT_TRUE(ImportLevel(dir / "level.png", dir / "new.dat", scale, report)) << report.error;
        // An absent target becomes exactly the 32,768 bytes of heights.
        EXPECT_EQ(ReadBytes(dir / "new.dat"), std::vector<std::uint8_t>(level.begin(), level.begin() + 32768));
        // Removed so that the listing below sees only the two files; import must leave nothing
        // else behind.
        std::remove((dir / "new.dat").c_str());
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"level.dat", "level.png"}));
}

TEST(LevelPng, ImportReplacesTheHeightsAndKeepsTheTail)
{
    TempDir dir;
    const std::vector<std::uint8_t> source = qmtest::SampleLevelBytes(0, 1);
    const std::vector<std::uint8_t> target = qmtest::SampleLevelBytes(4321, 2);
    WriteBytes(dir / "source.dat", source);
    WriteBytes(dir / "level.dat", target);
    Report report;
    ASSERT_TRUE(ExportLevel(dir / "source.dat", dir / "source.png", SampleScale::kRaw, report)) << report.error;
    ASSERT_TRUE(ImportLevel(dir / "source.png", dir / "level.dat", SampleScale::kRaw, report)) << report.error;

    // Expected: the source's heights followed by the target's bytes past 32,768.
    std::vector<std::uint8_t> expected = source;
    expected.insert(expected.end(), target.begin() + 32768, target.end());
    EXPECT_EQ(ReadBytes(dir / "level.dat"), expected);
    // The sample level holds heights above 1280; the user hears of them.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("above 1280"), std::string::npos);

    // A level shorter than the heights grows to exactly 32,768 bytes.
    WriteBytes(dir / "short.dat", {1, 2, 3});
    ASSERT_TRUE(ImportLevel(dir / "source.png", dir / "short.dat", SampleScale::kRaw, report)) << report.error;
    EXPECT_EQ(ReadBytes(dir / "short.dat"), source);
}

TEST(LevelPng, ExportOfAShortLevelPadsWithZeroAndSaysSo)
{
    TempDir dir;
    // Three bytes: one full height, 0x0010, and the low byte of a second.
    WriteBytes(dir / "level.dat", {0x10, 0x00, 0x20});
    Report report;
    ASSERT_TRUE(ExportLevel(dir / "level.dat", dir / "out.png", SampleScale::kRaw, report)) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("only 3 of 32768"), std::string::npos) << report.warnings[0];
    Heights h{};
    std::size_t above = 0;
    std::string error;
    ASSERT_TRUE(PngToHeights(ReadBytes(dir / "out.png"), SampleScale::kRaw, h, above, error)) << error;
    EXPECT_EQ(h[0], 0x10);
    // The half-read second height keeps its low byte with a zero high byte.
    EXPECT_EQ(h[1], 0x20);
    EXPECT_EQ(h[2], 0);

    // The report is reset so the warning above does not carry into the next check.
    report = {};
    EXPECT_FALSE(ExportLevel(dir / "missing.dat", dir / "out2.png", SampleScale::kRaw, report));
    EXPECT_NE(report.error.find("missing.dat"), std::string::npos) << report.error;
    // A failed export must not leave an output file.
    EXPECT_FALSE(qmtest::Exists(dir / "out2.png"));
}

TEST(LevelPng, ABadPngIsRefusedAndTheLevelIsLeftAsItWas)
{
    // Every damaged case starts from this 16-bit grey image whose samples are all 300.
    const std::vector<std::uint8_t> good = UniformPng(Layout(128, 128, 16, kPngGrey), 300);
    // Copies the good image and applies one harm to the copy.
    auto damaged = [&](const std::function<void(std::vector<std::uint8_t>&)>& harm) {
        std::vector<std::uint8_t> png = good;
        harm(png);
        return png;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        const char* says;
    };
    // Byte 17 is the second byte of the IHDR width (8 signature + 4 length + 4 type + 1), changed
    // without fixing its checksum. The last 12 bytes are the empty IEND chunk. Under PNG's naming
    // rule, an upper-case first letter, as in QMAP, marks a chunk as critical. The broken-up case
    // puts a tEXt chunk and then an empty IDAT before IEND, after the existing IDAT. The no-data
    // case keeps only the signature, IHDR and IEND.
    const Case cases[] = {
        {"empty file", {}, "empty"},
        {"text file", {'h', 'e', 'i', 'g', 'h', 't', 's', ' ', '1', '2', '\n'}, "not a PNG"},
        {"64 x 64", UniformPng(Layout(64, 64, 16, kPngGrey), 1), "64 x 64"},
        {"128 x 127", UniformPng(Layout(128, 127, 8, kPngGrey), 1), "128 x 127"},
        {"RGB", UniformPng(Layout(128, 128, 8, kPngRgb), 1), "RGB colour"},
        {"RGB + alpha", UniformPng(Layout(128, 128, 16, kPngRgbAlpha), 1), "RGB colour with alpha"},
        {"palette", UniformPng(Layout(128, 128, 8, kPngPalette), 1), "palette"},
        {"grey + alpha", UniformPng(Layout(128, 128, 8, kPngGreyAlpha), 1), "greyscale with alpha"},
        {"4-bit grey", UniformPng(Layout(128, 128, 4, kPngGrey), 1), "4-bit"},
        {"cut in the image data", damaged([&](auto& p) { p.resize(ChunkData(p, "IDAT") + 20); }), "damaged"},
        {"no end chunk", damaged([](auto& p) { p.erase(p.end() - 12, p.end()); }), "damaged"},
        {"flipped image byte", damaged([&](auto& p) { p[ChunkData(p, "IDAT") + 10] ^= 0x40; }), "damaged"},
        {"flipped header byte", damaged([](auto& p) { p[17] ^= 0x01; }), "damaged"},
        // Every chunk's checksum counts, the ancillary ones' too.
        {"text chunk failing its checksum", WithChunk(good, "tEXt", std::string("Title\0hills", 11), 1),
         "damaged: the tEXt chunk fails its checksum"},
        {"private chunk failing its checksum", WithChunk(good, "prVt", "xyz", 0x100),
         "the prVt chunk fails its checksum"},
        // A length is checked against what the file holds before anything is
        // allocated for it: 44 bytes claiming 2 GB are refused at once.
        {"44 bytes claiming 2 GB", damaged([](auto& p) {
             // 33 bytes are the 8-byte signature plus the IHDR chunk's 12 bytes of framing and 13
             // of data.
             p.resize(33); // signature and IHDR
             // 0x7ffffff0 is 2147483632; after the type, only the three letters follow.
             const std::uint8_t claim[] = {0x7f, 0xff, 0xff, 0xf0, 't', 'E', 'X', 't', 'T', 'i', 't'};
             p.insert(p.end(), std::begin(claim), std::end(claim));
         }),
         "damaged: the tEXt chunk claims 2147483632 bytes, but only 3 follow in the file"},
        {"a length past 2^31", damaged([&](auto& p) { p[ChunkData(p, "IDAT") - 8] = 0x80; }),
         "bytes, more than a PNG chunk can hold"},
        // What no decoder can read is refused before the image data is decoded.
        {"unknown critical chunk", WithChunk(good, "QMAP", "xyz"),
         "damaged: the QMAP chunk is critical to the image but not one that PNG defines"},
        {"3-bit greyscale header", WithHeaderByte(good, 4 + 8, 3),
         "damaged: the IHDR chunk gives colour type 0 with 3-bit"},
        {"interlace method 2", WithHeaderByte(good, 4 + 12, 2), "damaged: the IHDR chunk gives an unknown"},
        {"header renamed", WithHeaderByte(good, 0, 'i'), "does not begin with an IHDR chunk"},
        {"chunk type with a digit", WithChunk(good, "tE5t", "x"), "damaged: a chunk's type (tE?t) is not four letters"},
        {"image data broken up", WithChunk(WithChunk(good, "tEXt", "a", 0, "IEND"), "IDAT", "", 0, "IEND"),
         "damaged: the image data is broken up by other chunks"},
        {"no image data", damaged([](auto& p) { p.erase(p.begin() + 33, p.end() - 12); }),
         "damaged: the file holds no image data"},
    };
    TempDir dir;
    const std::vector<std::uint8_t> level = qmtest::SampleLevelBytes(77);
    for (const Case& c : cases) {
        WriteBytes(dir / "level.dat", level);
        WriteBytes(dir / "bad.png", c.png);
        // Each bad PNG is tried on an existing level and on an absent one; the listing below shows
        // that the absent one is never created.
        for (const char* target : {"level.dat", "absent.dat"}) {
            Report report;
            EXPECT_FALSE(ImportLevel(dir / "bad.png", dir / target, SampleScale::kRaw, report)) << c.name;
            EXPECT_NE(report.error.find(c.says), std::string::npos) << c.name << ": " << report.error;
            EXPECT_NE(report.error.find("bad.png"), std::string::npos) << c.name << ": " << report.error;
        }
        // Refusal leaves the level byte for byte as written, with no leftover file in the
        // directory.
        EXPECT_EQ(ReadBytes(dir / "level.dat"), level) << c.name;
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"bad.png", "level.dat"})) << c.name;
    }

    // Ancillary chunks that are whole are no reason to refuse an image.
    WriteBytes(dir / "level.dat", level);
    // A 100,000-byte tEXt chunk and a private prVt chunk, both with good checksums, go in before
    // IDAT; their lower-case first letters make them ancillary.
    WriteBytes(dir / "notes.png", WithChunk(WithChunk(good, "tEXt", std::string(100000, 'x')), "prVt", "abc"));
    Report noted;
    ASSERT_TRUE(ImportLevel(dir / "notes.png", dir / "level.dat", SampleScale::kRaw, noted)) << noted.error;
    // The uniform sample 300 arrives unscaled as the first height.
    EXPECT_EQ(DecodeHeights(ReadBytes(dir / "level.dat"))[0], 300);
    std::remove((dir / "notes.png").c_str());
    WriteBytes(dir / "level.dat", level);

    // No PNG at all, or a level that cannot be a file: nothing is written.
    Report report;
    // A missing PNG fails, and the error names it.
    EXPECT_FALSE(ImportLevel(dir / "none.png", dir / "level.dat", SampleScale::kRaw, report));
    EXPECT_NE(report.error.find("none.png"), std::string::npos) << report.error;
    WriteBytes(dir / "good.png", good);
    // The target here is the directory itself, which cannot be written as a level.
    EXPECT_FALSE(ImportLevel(dir / "good.png", dir.path(), SampleScale::kRaw, report));
    EXPECT_EQ(ReadBytes(dir / "level.dat"), level);
}
