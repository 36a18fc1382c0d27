// level_write_test.cpp -- WriteLevelFile: tail kept; every failure, planted name, link, hard link, mode and outside change
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "landscape/heightmap.h"
#include "landscape/level_write.h"
#include "landscape/temporary_file.h"
#include "w32_layer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The temporary name of a level file `name`: the name, a dot, 8 random letters and digits, ".tmp".
bool IsTemporaryName(const std::string& path, const std::string& name)
{
    return std::regex_match(path,
                            std::regex(std::regex_replace(name, std::regex("\\."), "\\.") + "\\.[0-9a-z]{8}\\.tmp"));
}

class LevelWrite : public ::testing::Test {
protected:
    fs::path oldDir, dir;
    std::error_code ignored;

    void SetUp() override
    {
        oldDir = fs::current_path();
        char pattern[] = "/tmp/landscape-write-XXXXXX";
        dir = mkdtemp(pattern);
        fs::current_path(dir);
        levelPath = "level.dat";
        for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>(i * 13 + 0x0201);
    }
    void TearDown() override
    {
        w32::ClearFailures();
        fs::current_path(oldDir);
        chmod((dir / "level.dat").c_str(), 0644);
        fs::remove_all(dir, ignored);
    }
    static Bytes Pattern(size_t length, int seed = 0)
    {
        Bytes bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 3 + seed) ^ (i >> 9));
        return bytes;
    }
    static void Write(const Bytes& bytes, const char* path = "level.dat")
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static Bytes Read(const char* path = "level.dat")
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The grid, little-endian, followed by the old file's bytes from 32,768 on.
    static Bytes Expected(const Bytes& old)
    {
        Bytes bytes(LEVEL_BYTES);
        GridToBytes(bytes.data());
        if (old.size() > LEVEL_BYTES) bytes.insert(bytes.end(), old.begin() + LEVEL_BYTES, old.end());
        return bytes;
    }
    // Every name under the directory, links not followed.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.insert(entry.path().lexically_relative(dir).string());
        return names;
    }
    static mode_t Mode(const char* path = "level.dat")
    {
        struct stat st;
        return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(LevelWrite, WritesTheGridAndKeepsEveryByteOfTheTail)
{
    // No file: created with the grid. Shorter than the grid: exactly the grid.
    // Longer: the tail, over several copy chunks and ending mid-chunk, is kept.
    for (long length : {-1L, 10L, 32768L, 40000L, 32768L + 3 * 65536L + 17}) {
        SCOPED_TRACE(length);
        fs::remove("level.dat", ignored);
        const Bytes old = length < 0 ? Bytes() : Pattern(static_cast<size_t>(length));
        if (length >= 0) Write(old);
        const LevelWriteResult result = WriteLevelFile(nullptr);
        ASSERT_EQ(result.outcome, LEVEL_SAVED) << result.step << " " << result.file << " " << result.error;
        EXPECT_EQ(Read(), Expected(old));
        EXPECT_EQ(Listing(), std::set<std::string>{"level.dat"}) << "nothing left beside it";
        // What the save says it wrote is what a later look finds.
        EXPECT_TRUE(SameLevelFile(result.written, ReadLevelFileState()));
    }
}

TEST_F(LevelWrite, AFailureAtAnyStepNamesItAndLeavesTheLevelAsItWas)
{
    // A tail of two copy chunks; the layer's calls of one save, in order:
    // CreateFileA (level.dat), GetFileInformationByHandle,
    // GetFinalPathNameByHandleA, GetSecurityInfo (permissions; owner and
    // group), CreateFileA (temporary, with the permissions), SetSecurityInfo
    // (owner and group; the group alone, where that is refused), ReadFile (old
    // grid), WriteFile (new grid), ReadFile and WriteFile per chunk,
    // FlushFileBuffers, MoveFileExA.
    const Bytes old = Pattern(32768 + 100000);
    struct Case {
        const char* what;
        void (*arrange)();
        const char* step;
        bool onTemporary; // the step concerns the temporary file, not level.dat
        DWORD error;
    } cases[] = {
        {"read-only level (no write permission bit: refused to root too)", [] { chmod("level.dat", 0444); }, "opening",
         false, ERROR_ACCESS_DENIED},
        {"its identity cannot be read", [] { w32::FailNext("GetFileInformationByHandle", 0x8007001e); }, "opening",
         false, ERROR_READ_FAULT},
        {"its real path cannot be found", [] { w32::FailNext("GetFinalPathNameByHandleA", 0x80070002); }, "opening",
         false, ERROR_FILE_NOT_FOUND},
        {"its permissions cannot be read", [] { w32::FailNext("GetSecurityInfo", 0x80070005); },
         "reading the permissions of", false, ERROR_ACCESS_DENIED},
        {"the folder refuses new files", [] { w32::FailNext("CreateFileA", 0x80070005, 2, 1); }, "creating", true,
         ERROR_ACCESS_DENIED},
        {"every random name is taken", [] { w32::FailNext("CreateFileA", 0x80070050, 16, 1); }, "creating", true,
         ERROR_FILE_EXISTS},
        {"its owner cannot be read", [] { w32::FailNext("GetSecurityInfo", 0x80070005, 1, 1); },
         "reading the permissions of", false, ERROR_ACCESS_DENIED},
        {"the old grid cannot be read", [] { w32::FailNext("ReadFile", 0x8007001e); }, "reading", false,
         ERROR_READ_FAULT},
        {"the disk is full when the grid is written", [] { w32::FailNext("WriteFile", 0x80070070); }, "writing", true,
         ERROR_DISK_FULL},
        {"the tail cannot be read", [] { w32::FailNext("ReadFile", 0x8007001e, 1, 2); }, "reading", false,
         ERROR_READ_FAULT},
        {"the tail cannot be written", [] { w32::FailNext("WriteFile", 0x80070070, 1, 2); }, "writing", true,
         ERROR_DISK_FULL},
        {"the flush fails", [] { w32::FailNext("FlushFileBuffers", 0x8007001d); }, "writing", true, ERROR_WRITE_FAULT},
        {"the rename fails", [] { w32::FailNext("MoveFileExA", 0x80070020); }, "replacing", false,
         ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chmod("level.dat", 0640);
        Write(old);
        c.arrange();
        const mode_t mode = Mode();
        const LevelWriteResult result = WriteLevelFile(nullptr);
        w32::ClearFailures();
        ASSERT_EQ(result.outcome, LEVEL_FAILED);
        EXPECT_STREQ(result.step, c.step);
        if (c.onTemporary)
            EXPECT_TRUE(IsTemporaryName(result.file, "level.dat")) << result.file;
        else
            EXPECT_STREQ(result.file, "level.dat");
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.keptCopy, nullptr);
        EXPECT_EQ(Read(), old);
        EXPECT_EQ(Mode(), mode);
        EXPECT_EQ(Listing(), std::set<std::string>{"level.dat"}) << "no temporary file is left";
    }
}

TEST_F(LevelWrite, TemporaryNamesAreFreshRandomAndTakenOnlyIfNew)
{
    fs::create_directory("sub");
    std::set<std::string> names;
    char name[256];
    for (int i = 0; i < 40; ++i) {
        HANDLE file = CreateTemporaryFile("sub/level.dat", name, sizeof name);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(IsTemporaryName(name, "sub/level.dat")) << name;
        names.insert(name);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
        CloseHandle(file);
    }
    EXPECT_EQ(names.size(), 40u) << "never the same name twice";

    // Names that exist are given up for others: the 16th try still makes one;
    // after 16 taken names it gives up.
    w32::FailNext("CreateFileA", 0x80070050, 15);
    HANDLE file = CreateTemporaryFile("sub/level.dat", name, sizeof name);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    w32::FailNext("CreateFileA", 0x800700b7, 16); // ERROR_ALREADY_EXISTS
    EXPECT_EQ(CreateTemporaryFile("sub/level.dat", name, sizeof name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A folder that refuses the right to change the owner still gets the file.
    w32::FailNext("CreateFileA", 0x80070005, 1);
    file = CreateTemporaryFile("sub/level.dat", name, sizeof name);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // A name too long for the buffer is no name.
    EXPECT_EQ(CreateTemporaryFile("sub/level.dat", name, 20), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(LevelWrite, ALinkStaysALinkAndTheFileItNamesGetsTheNewLevel)
{
    const Bytes old = Pattern(32768 + 5000);
    fs::create_directory("real");
    Write(old, "real/target.dat");
    fs::create_symlink("real/target.dat", "level.dat");
    const LevelWriteResult result = WriteLevelFile(nullptr);
    ASSERT_EQ(result.outcome, LEVEL_SAVED) << result.step << " " << result.file;
    ASSERT_TRUE(fs::is_symlink("level.dat"));
    EXPECT_EQ(fs::read_symlink("level.dat"), "real/target.dat");
    EXPECT_EQ(Read("real/target.dat"), Expected(old));
    EXPECT_EQ(Listing(), (std::set<std::string>{"level.dat", "real", "real/target.dat"}));
}

TEST_F(LevelWrite, AHardLinkedLevelIsSavedForEveryNameAndPutBackWhenTheWriteFails)
{
    fs::create_directory("other");
    const std::set<std::string> names = {"level.dat", "other", "other/copy.dat"};
    const struct {
        const char* what;
        size_t length;
    } levels[] = {{"with a tail of two chunks", 32768 + 100000}, {"shorter than the grid", 10}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.what);
        const Bytes old = Pattern(level.length);
        auto fresh = [&] {
            fs::remove("level.dat", ignored);
            fs::remove("other/copy.dat", ignored);
            Write(old);
            fs::create_hard_link("level.dat", "other/copy.dat");
        };
        // The in-place write comes after the grid and the tail went into the copy.
        const int inPlaceWrite = level.length > LEVEL_BYTES ? 3 : 1;

        fresh();
        LevelWriteResult result = WriteLevelFile(nullptr);
        ASSERT_EQ(result.outcome, LEVEL_SAVED) << result.step << " " << result.file;
        EXPECT_EQ(Read("level.dat"), Expected(old));
        EXPECT_TRUE(fs::equivalent("level.dat", "other/copy.dat")) << "still one file";
        EXPECT_EQ(Listing(), names);

        // The write into the level fails after half of it is done: the old
        // bytes and length are put back.
        fresh();
        w32::FailNext("WriteFile", 0x80070070, 1, inPlaceWrite);
        result = WriteLevelFile(nullptr);
        w32::ClearFailures();
        ASSERT_EQ(result.outcome, LEVEL_FAILED);
        EXPECT_STREQ(result.step, "writing");
        EXPECT_STREQ(result.file, "level.dat");
        EXPECT_EQ(result.keptCopy, nullptr);
        EXPECT_EQ(Read("other/copy.dat"), old);
        EXPECT_EQ(Listing(), names);

        // Nor can the old bytes be put back: the whole new level stays beside it, and the result names it.
        fresh();
        w32::FailNext("WriteFile", 0x80070070, 2, inPlaceWrite);
        result = WriteLevelFile(nullptr);
        w32::ClearFailures();
        ASSERT_EQ(result.outcome, LEVEL_FAILED);
        ASSERT_NE(result.keptCopy, nullptr);
        EXPECT_TRUE(IsTemporaryName(result.keptCopy, "copy.dat") || IsTemporaryName(result.keptCopy, "level.dat"))
            << result.keptCopy;
        EXPECT_EQ(Read("level.dat"), old) << "the failed writes wrote nothing";
        std::string kept;
        for (const std::string& name : Listing())
            if (!names.count(name)) kept = name;
        EXPECT_EQ(fs::path(kept).filename(), result.keptCopy);
        EXPECT_EQ(Read(kept.c_str()), Expected(old));
        fs::remove(kept);
    }
}

TEST_F(LevelWrite, ThePermissionBitsOwnerAndGroupAreKept)
{
    const Bytes old = Pattern(40000);
    for (mode_t mode : {0600, 0640, 0664, 0604, 0660, 0755}) {
        SCOPED_TRACE(mode);
        Write(old);
        chmod("level.dat", mode);
        ASSERT_EQ(WriteLevelFile(nullptr).outcome, LEVEL_SAVED);
        EXPECT_EQ(Mode(), mode);
        EXPECT_EQ(Read(), Expected(old));
    }
    // Where the owner and group may not be given (here refused by injection),
    // the file is saved with its permissions all the same.
    chmod("level.dat", 0640);
    w32::FailNext("SetSecurityInfo", 0x80070005, 2);
    ASSERT_EQ(WriteLevelFile(nullptr).outcome, LEVEL_SAVED);
    EXPECT_EQ(Mode(), 0640u);
    // A file system that keeps no permissions: saved, with what new files get there.
    w32::FailNext("GetSecurityInfo", 0x80070001);
    ASSERT_EQ(WriteLevelFile(nullptr).outcome, LEVEL_SAVED);
    EXPECT_EQ(Read(), Expected(old));

    if (geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file another owner";
    chmod("level.dat", 0755);
    ASSERT_EQ(chown("level.dat", 4321, 8765), 0);
    ASSERT_EQ(WriteLevelFile(nullptr).outcome, LEVEL_SAVED);
    struct stat st;
    ASSERT_EQ(stat("level.dat", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(LevelWrite, ALevelThatAnotherProgramChangedIsNotTouched)
{
    const Bytes mine = Pattern(32768 + 3000);
    const Bytes theirs = Pattern(32768 + 3000, 1);
    Bytes tailChanged = mine;
    tailChanged.back() ^= 1;
    Bytes gridChanged = mine;
    gridChanged[1000] ^= 1;
    const struct {
        const char* what;
        bool existedAtLoad;
        std::function<void()> change; // what another program does meanwhile
        LevelWriteOutcome outcome;
    } cases[] = {
        {"no change", true, [] {}, LEVEL_SAVED},
        {"the same bytes written again, as a new file", true,
         [&] {
             Write(mine, "again.dat");
             fs::rename("again.dat", "level.dat");
         },
         LEVEL_SAVED},
        {"another level written over it", true, [&] { Write(theirs); }, LEVEL_CHANGED},
        {"one byte of the grid changed", true, [&] { Write(gridChanged); }, LEVEL_CHANGED},
        {"one byte of the tail changed", true, [&] { Write(tailChanged); }, LEVEL_CHANGED},
        {"deleted", true, [] { fs::remove("level.dat"); }, LEVEL_DELETED},
        {"made where there was none", false, [&] { Write(theirs); }, LEVEL_APPEARED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("level.dat", ignored);
        if (c.existedAtLoad) Write(mine);
        LoadLevel();
        const LevelFileState loaded = LevelFileAsLoaded();
        ASSERT_EQ(loaded.kind, c.existedAtLoad ? LevelFileState::PRESENT : LevelFileState::MISSING);
        for (int32_t i = 0; i < 100; ++i) HeightMap[i] = static_cast<uint16_t>(HeightMap[i] + 1); // an edit
        c.change();
        const Bytes before = Read();
        const bool existed = fs::exists("level.dat");

        const LevelWriteResult result = WriteLevelFile(&loaded);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == LEVEL_SAVED) {
            EXPECT_EQ(Read(), Expected(mine));
            // Saved, the new state is the one the next save expects.
            EXPECT_EQ(WriteLevelFile(&result.written).outcome, LEVEL_SAVED);
        } else {
            EXPECT_EQ(fs::exists("level.dat"), existed) << "neither made nor removed";
            EXPECT_EQ(Read(), before) << "nothing written";
            EXPECT_EQ(Listing(), existed ? std::set<std::string>{"level.dat"} : std::set<std::string>{});
        }
    }

    // A file that changed between the load and the look is not known: the save asks.
    Write(mine);
    LoadLevel();
    Write(theirs);
    const LevelFileState loaded = LevelFileAsLoaded();
    EXPECT_EQ(loaded.kind, LevelFileState::UNKNOWN);
    EXPECT_EQ(WriteLevelFile(&loaded).outcome, LEVEL_CHANGED);
    // A short level is known by its bytes, zero-padded as it loads.
    Write(Bytes{1, 2, 3});
    LoadLevel();
    EXPECT_EQ(LevelFileAsLoaded().kind, LevelFileState::PRESENT);
}

TEST_F(LevelWrite, AFileHeldWithoutSharingIsLeftAloneAndCanBeSavedOnceLetGo)
{
    const Bytes old = Pattern(50000);
    Write(old);
    // Held for reading with reading shared: a save needs write access, which
    // the holder refuses.
    HANDLE holder = CreateFileA("level.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    LevelWriteResult result = WriteLevelFile(nullptr);
    ASSERT_EQ(result.outcome, LEVEL_FAILED);
    EXPECT_STREQ(result.step, "opening");
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Read(), old);
    CloseHandle(holder);

    result = WriteLevelFile(nullptr);
    EXPECT_EQ(result.outcome, LEVEL_SAVED);
    EXPECT_EQ(Read(), Expected(old));
}

} // namespace
