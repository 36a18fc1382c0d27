// level_file_test.cpp -- the wrap rule, LoadLevel and SaveLevel against real files, including files other processes hold
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

#include "landscape/heightmap.h"

namespace {

// The remainder is taken modulo 128: 300 is 2 * 128 + 44, and -300 is -3 * 128 + 84; INT_MIN is a
// multiple of 128 and so gives 0, while INT_MAX is one less than such a multiple and gives 127.
TEST(WrapRule, ReducesEveryCoordinateToItsNonNegativeRemainder)
{
    const struct {
        int32_t in, out;
    } cases[] = {{0, 0},      {127, 127}, {128, 0},   {-1, 127},      {-128, 0},
                 {-129, 127}, {300, 44},  {-300, 84}, {INT_MAX, 127}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(WrapCell(c.in), c.out) << c.in;
    }
}

TEST(WrapRule, AddressesTheSameCellFromEitherSideOfTheSeam)
{
    memset(HeightMap, 0, sizeof(HeightMap));
    // Row -1 wraps to 127 and column 128 to 0, so the write lands on cell 127 * 128.
    SetHeight(-1, 128, 777); // row 127, column 0
    EXPECT_EQ(CellIndex(-1, 128), 127 * 128);
    EXPECT_EQ(HeightMap[127 * 128], 777);
    EXPECT_EQ(GetHeight(127, 0), 777);
    // -129 wraps to 127 and -256 to 0: the same cell reached from further round.
    EXPECT_EQ(GetHeight(-129, -256), 777);
    EXPECT_EQ(CellIndex(2, 130), 2 * 128 + 2) << "row and column wrap separately";
}

// Each test runs in a fresh working directory, since the level file has no path.
class LevelFile : public ::testing::Test {
protected:
    std::filesystem::path oldDir;
    std::filesystem::path dir;

    void SetUp() override
    {
        oldDir = std::filesystem::current_path();
        char pattern[] = "/tmp/landscape-level-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldDir);
        // If level.dat was made read-only, this gives its owner full rights again before the
        // directory is removed; with no level.dat the error goes to ignored instead of being
        // thrown.
        std::filesystem::permissions(dir / "level.dat", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    std::error_code ignored;

    static std::vector<uint8_t> Pattern(size_t length)
    {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) {
            // Byte i is (i * 7 + 3) with i >> 8 mixed in, so neighbouring bytes differ and a
            // height read from the wrong offset shows; for example byte 1 is 10.
            bytes[i] = static_cast<uint8_t>((i * 7 + 3) ^ (i >> 8));
        }
        return bytes;
    }
    static void Write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream("level.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::vector<uint8_t> Read()
    {
        std::ifstream in("level.dat", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void FillMap()
    {
        for (int32_t i = 0; i < MAP_CELLS; ++i) {
            // Each height has distinct low and high bytes, so a swapped byte order would show;
            // cell 0 is 0x0102.
            HeightMap[i] = static_cast<uint16_t>(i * 31 + 0x0102);
        }
    }
};

TEST_F(LevelFile, LoadTakesTheLeadingBytesAsLittleEndianHeights)
{
    // 10 bytes: five whole heights. 11: the sixth keeps its low byte only.
    // 32,768 and more: the whole grid; later bytes are not read.
    for (size_t length : {size_t{10}, size_t{11}, size_t{32768}, size_t{40000}}) {
        SCOPED_TRACE(length);
        const auto bytes = Pattern(length);
        Write(bytes);
        // Filled with 0xAB first, so a cell LoadLevel did not set would be seen.
        memset(HeightMap, 0xAB, sizeof(HeightMap));
        LoadLevel();
        for (int32_t i = 0; i < MAP_CELLS; ++i) {
            const size_t low = 2 * static_cast<size_t>(i);
            // A height is the little-endian pair when both bytes exist, only the low byte when one
            // remains, and 0 past the end; with length 11 element 5 has bytes[10] and nothing
            // above it.
            const uint16_t expected = low + 1 < length ? static_cast<uint16_t>(bytes[low] | bytes[low + 1] << 8)
                                      : low < length   ? bytes[low]
                                                       : 0;
            ASSERT_EQ(HeightMap[i], expected) << "element " << i;
        }
    }
}

TEST_F(LevelFile, LoadWithoutAFileLeavesFlatWater)
{
    memset(HeightMap, 0xAB, sizeof(HeightMap));
    // With no level.dat, LoadLevel sets every cell to 0 rather than leaving the 0xAB fill.
    LoadLevel();
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        ASSERT_EQ(HeightMap[i], 0) << i;
    }
}

TEST_F(LevelFile, SaveWithoutAFileCreatesNone)
{
    FillMap();
    SaveLevel();
    // SaveLevel only rewrites an existing file; it never makes one.
    EXPECT_FALSE(std::filesystem::exists("level.dat"));
}

TEST_F(LevelFile, SaveRewritesTheGridAndNothingBeyondIt)
{
    // A 10-byte file grows to exactly 32,768; a longer one keeps its tail.
    for (size_t length : {size_t{10}, size_t{32768}, size_t{40000}}) {
        SCOPED_TRACE(length);
        const auto before = Pattern(length);
        Write(before);
        FillMap();
        SaveLevel();
        const auto after = Read();
        // The file becomes at least LEVEL_BYTES long and never shorter than it was.
        ASSERT_EQ(after.size(), std::max<size_t>(length, LEVEL_BYTES));
        for (int32_t i = 0; i < MAP_CELLS; ++i) {
            ASSERT_EQ(after[2 * i], HeightMap[i] & 0xFF) << i;
            ASSERT_EQ(after[2 * i + 1], HeightMap[i] >> 8) << i;
        }
        // Bytes beyond the grid keep what they held before the save.
        for (size_t i = LEVEL_BYTES; i < length; ++i) {
            ASSERT_EQ(after[i], before[i]) << "tail byte " << i;
        }
        // And what was saved loads back unchanged.
        std::vector<uint16_t> saved(HeightMap, HeightMap + MAP_CELLS);
        LoadLevel();
        // Saving then loading gives back the same heights.
        ASSERT_TRUE(std::equal(saved.begin(), saved.end(), HeightMap));
    }
}

TEST_F(LevelFile, SaveLeavesAReadOnlyFileAlone)
{
    const auto before = Pattern(32768);
    Write(before);
    // With only read permission, SaveLevel must leave the file unchanged.
    chmod("level.dat", 0444);
    FillMap();
    SaveLevel();
    EXPECT_EQ(Read(), before);
}

// Another process that opens "level.dat" with the given access and sharing
// and keeps it open until its standard input closes.
class Holder {
public:
    // The child runs the holder program with two pipes: its standard input, which the parent keeps
    // open, and its standard output, which the parent reads once for a reply beginning with 'H'.
    Holder(DWORD access, DWORD share)
    {
        int toChild[2];
        int fromChild[2];
        // If a pipe cannot be made, holding() stays false and the test's assertion stops it.
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child's ends of the pipes become its standard input and output before exec.
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string accessText = std::to_string(access);
            const std::string shareText = std::to_string(share);
            // The access and share flags are passed as decimal text.
            execl(LEVEL_HOLDER_PATH, LEVEL_HOLDER_PATH, accessText.c_str(), shareText.c_str(), nullptr);
            // Reached only if exec fails; _exit leaves without running the parent's exit handlers
            // in the child.
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input_ = toChild[1];
        char answer[8] = {};
        // Blocks until the child answers or exits; a child that failed to start closes the pipe,
        // read returns 0 and holding stays false.
        const ssize_t n = read(fromChild[0], answer, sizeof(answer) - 1);
        close(fromChild[0]);
        holding_ = n > 0 && answer[0] == 'H';
    }
    ~Holder()
    {
        // Closing the child's input is what lets it close the file and exit; waitpid then reaps it
        // before the next case.
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool holding_ = false;
};

TEST_F(LevelFile, SaveLeavesAFileAnotherProcessHoldsAlone)
{
    // Save asks for no sharing, so any other open handle keeps it out, even
    // one that only reads and lets others read.
    const struct {
        DWORD access, share;
    } holders[] = {{GENERIC_READ, FILE_SHARE_READ},
                   {GENERIC_READ | GENERIC_WRITE, 0},
                   {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE}};
    // Each holder gets a freshly written file and its own child, which has let go before the next
    // case starts.
    for (const auto& h : holders) {
        SCOPED_TRACE(h.access);
        SCOPED_TRACE(h.share);
        const auto before = Pattern(32768);
        Write(before);
        Holder holder(h.access, h.share);
        ASSERT_TRUE(holder.holding());
        FillMap();
        SaveLevel();
        EXPECT_EQ(Read(), before);
    }
    // Once the other process let go, Save goes through.
    FillMap();
    SaveLevel();
    // After the last holder is gone, byte 2 of the file holds the low byte of HeightMap[1], so
    // that save went through.
    EXPECT_EQ(Read()[2], HeightMap[1] & 0xFF);
}

TEST_F(LevelFile, LoadFindsNothingWhileAnotherProcessHoldsTheFileExclusively)
{
    Write(Pattern(32768));
    {
        Holder holder(GENERIC_READ | GENERIC_WRITE, 0);
        ASSERT_TRUE(holder.holding());
        memset(HeightMap, 0xAB, sizeof(HeightMap));
        LoadLevel();
        // With the file held exclusively, LoadLevel behaves as if there were no file and leaves
        // flat water.
        EXPECT_EQ(HeightMap[0], 0);
        EXPECT_EQ(HeightMap[MAP_CELLS - 1], 0);
    }
    // A reader that shares reading does not keep Load out.
    Holder reader(GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.holding());
    LoadLevel();
    const auto bytes = Pattern(32768);
    // Height 3 comes from bytes 6 and 7, so a shared reader did not stop this load.
    EXPECT_EQ(HeightMap[3], bytes[6] | bytes[7] << 8);
}

} // namespace
