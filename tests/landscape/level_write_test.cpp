// level_write_test.cpp -- WriteLevelFile: new file beside the old one, tail kept, every failure leaves level.dat whole
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

#include "landscape/heightmap.h"
#include "landscape/level_write.h"
#include "w32_layer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LevelWrite : public ::testing::Test {
protected:
    std::filesystem::path oldDir, dir;
    std::error_code ignored;

    void SetUp() override
    {
        oldDir = std::filesystem::current_path();
        char pattern[] = "/tmp/landscape-write-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
        for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>(i * 13 + 0x0201);
    }
    void TearDown() override
    {
        w32::ClearFailures();
        std::filesystem::current_path(oldDir);
        chmod((dir / "level.dat").c_str(), 0644);
        std::filesystem::remove_all(dir, ignored);
    }
    static Bytes Pattern(size_t length)
    {
        Bytes bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 3) ^ (i >> 9));
        return bytes;
    }
    static void Write(const Bytes& bytes)
    {
        std::ofstream("level.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static Bytes Read()
    {
        std::ifstream in("level.dat", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The grid, little-endian, followed by the old file's bytes from 32,768 on.
    static Bytes Expected(const Bytes& old)
    {
        Bytes bytes(LEVEL_BYTES);
        for (int32_t i = 0; i < MAP_CELLS; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(HeightMap[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(HeightMap[i] >> 8);
        }
        if (old.size() > LEVEL_BYTES) bytes.insert(bytes.end(), old.begin() + LEVEL_BYTES, old.end());
        return bytes;
    }
};

TEST_F(LevelWrite, WritesTheGridAndKeepsEveryByteOfTheTail)
{
    // No file: created with the grid. Shorter than the grid: exactly the grid.
    // Longer: the tail, over several copy chunks and ending mid-chunk, is kept.
    for (long length : {-1L, 10L, 32768L, 40000L, 32768L + 3 * 65536L + 17}) {
        SCOPED_TRACE(length);
        std::filesystem::remove("level.dat", ignored);
        const Bytes old = length < 0 ? Bytes() : Pattern(static_cast<size_t>(length));
        if (length >= 0) Write(old);
        const LevelWriteResult result = WriteLevelFile();
        EXPECT_EQ(result.step, nullptr) << result.step << " " << result.error;
        EXPECT_EQ(Read(), Expected(old));
        EXPECT_FALSE(std::filesystem::exists(LEVEL_TEMPORARY_FILE));
    }
}

TEST_F(LevelWrite, AFailureNamesTheStepAndTheErrorAndLeavesTheOldFileWhole)
{
    const Bytes old = Pattern(32768 + 100000);
    struct Case {
        const char* what;
        void (*arrange)();
        const char* step;
        DWORD error;
    } cases[] = {
        {"read-only file (no write permission bit: refused to root too)", [] { chmod("level.dat", 0444); },
         "opening level.dat", ERROR_ACCESS_DENIED},
        {"the disk is full when the grid is written", [] { w32::FailNext("WriteFile", 0x80070070); },
         "writing level.dat.tmp", ERROR_DISK_FULL},
        {"the temporary file cannot be made (a directory has its name)",
         [] { std::filesystem::create_directory(LEVEL_TEMPORARY_FILE); }, "creating level.dat.tmp",
         ERROR_ACCESS_DENIED},
        {"the rename fails", [] { w32::FailNext("MoveFileExA", 0x80070020); }, "replacing level.dat",
         ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chmod("level.dat", 0644);
        Write(old);
        c.arrange();
        const LevelWriteResult result = WriteLevelFile();
        w32::ClearFailures();
        ASSERT_NE(result.step, nullptr);
        EXPECT_STREQ(result.step, c.step);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(Read(), old);
        // What stands at the temporary name and is not the save's own stays.
        std::error_code error;
        EXPECT_FALSE(std::filesystem::is_regular_file(LEVEL_TEMPORARY_FILE));
        std::filesystem::remove(LEVEL_TEMPORARY_FILE, error);
    }
}

TEST_F(LevelWrite, AFileHeldWithoutSharingIsLeftAloneAndCanBeSavedOnceLetGo)
{
    const Bytes old = Pattern(50000);
    Write(old);
    // Held for reading with reading shared: a save needs write access, which
    // the holder refuses.
    HANDLE holder = CreateFileA("level.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    LevelWriteResult result = WriteLevelFile();
    ASSERT_NE(result.step, nullptr);
    EXPECT_STREQ(result.step, "opening level.dat");
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Read(), old);
    CloseHandle(holder);

    result = WriteLevelFile();
    EXPECT_EQ(result.step, nullptr);
    EXPECT_EQ(Read(), Expected(old));
}

TEST_F(LevelWrite, AStaleTemporaryFileFromAnInterruptedSaveIsReplaced)
{
    const Bytes old = Pattern(40000);
    Write(old);
    std::ofstream(LEVEL_TEMPORARY_FILE, std::ios::binary) << std::string(100000, 'x');
    EXPECT_EQ(WriteLevelFile().step, nullptr);
    EXPECT_EQ(Read(), Expected(old));
    EXPECT_FALSE(std::filesystem::exists(LEVEL_TEMPORARY_FILE));
}

} // namespace
