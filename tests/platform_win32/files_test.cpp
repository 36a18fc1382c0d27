// files_test.cpp -- files: share modes (in one process and between processes), creation, errors, renames, messages
#include <w32_layer.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test has a fresh mkdtemp folder holding one file, level.dat, at path; Open always passes
// FILE_ATTRIBUTE_NORMAL and defaults to OPEN_EXISTING.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w32::UseHeadlessHost();
        char dir[] = "/tmp/w32filesXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        path = folder + "/level.dat";
    }
    void TearDown() override
    {
        // Undoes a 0444 left by a read-only test; the error_code form of remove_all reports
        // failure in error instead of throwing, and the assertion prints its message.
        chmod(path.c_str(), 0644);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    void Put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Contents()
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    HANDLE Open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
    {
        return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string folder, path;
};

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;

// The second open succeeds only when each handle's access lies within the other's share mode: in
// "writer refusing readers while one reads" the second handle writes but shares only writing, so
// the first handle's reading is not shared and a sharing violation results.
TEST_F(FileTest, ShareModesDecideWhetherASecondOpenSucceeds)
{
    struct Case {
        const char* what;
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool allowed;
    } cases[] = {
        {"two readers sharing reading", R, SR, R, SR, true},
        {"writer while a reader does not share writing", R, SR, W, SR | SW, false},
        {"writer refusing readers while one reads", R, SR | SW, W, SW, false},
        {"writer sharing reading beside a reader sharing writing", R, SR | SW, W, SR, true},
        {"reader of the open log without sharing writing", W, SR, R, SR, false},
        {"reader of the open log sharing writing", W, SR, R, SR | SW, true},
        {"level loader while the level is saved", R | W, 0, R, SR, false},
        {"level saver while the level is loaded", R, SR, R | W, 0, false},
    };
    Put("0123456789");
    for (const Case& c : cases) {
        HANDLE first = Open(c.firstAccess, c.firstShare);
        // Every case depends on the first handle, so a failed first open ends the test.
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.what;
        HANDLE second = Open(c.secondAccess, c.secondShare);
        if (c.allowed) {
            EXPECT_NE(second, INVALID_HANDLE_VALUE) << c.what;
        } else {
            EXPECT_EQ(second, INVALID_HANDLE_VALUE) << c.what;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION) << c.what;
        }
        if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
        CloseHandle(first);
        // Once closed, the file is free again.
        HANDLE again = Open(c.secondAccess, c.secondShare);
        // Reopening with the second access and share after both closes shows that no share state
        // outlives the handles.
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << c.what;
        CloseHandle(again);
    }
}

// A child process holds the file as the editor's Save does (read-write, no
// sharing) until the parent tells it to let go.
TEST_F(FileTest, AFileHeldByAnotherProcessIsLeftAlone)
{
    Put("heights");
    // held carries one byte from the child, 'y' or 'n', once it has tried to open the file;
    // release carries a byte back that tells it to exit.
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens read-write with no sharing after fork, so a process other than the
        // test's holds the file.
        HANDLE h = Open(R | W, 0);
        char c = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
        // _exit skips atexit handlers and static destructors in the child; exit code 2 or 3 shows
        // which pipe step failed, and 0 shows that both worked.
        if (write(held[1], &c, 1) != 1) _exit(2);
        if (read(release[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    // The parent blocks here until the child has opened the file, so the checks below run while
    // the file is held.
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    EXPECT_EQ(Open(R, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // Not even re-creating it from empty touches the held file.
    EXPECT_EQ(Open(W, SR, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // The refused CREATE_ALWAYS did not truncate: the contents written before the fork are intact.
    EXPECT_EQ(Contents(), "heights");

    // One byte unblocks the child's read; waitpid then waits for it to exit, and only after that
    // is the file opened again.
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    HANDLE h = Open(R, SR);
    EXPECT_NE(h, INVALID_HANDLE_VALUE); // the child's end released it
    CloseHandle(h);
}

TEST_F(FileTest, CreationDispositionsAndTheirErrors)
{
    // OPEN_EXISTING and TRUNCATE_EXISTING both need the file to exist; a missing parent directory
    // gives ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Open(R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(W, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileA((folder + "/no/such/dir.log").c_str(), W, SR, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    Put("old contents");
    HANDLE h = Open(W, SR, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS over an existing file succeeds yet still sets ERROR_ALREADY_EXISTS, and the
    // file is already empty before anything is written.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Contents(), ""); // truncated
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "new", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(h);
    EXPECT_EQ(Contents(), "new");

    // CREATE_NEW refuses an existing file with ERROR_FILE_EXISTS, a different code from the
    // ERROR_ALREADY_EXISTS that a successful OPEN_ALWAYS leaves below without truncating.
    EXPECT_EQ(Open(W, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    h = Open(R, SR, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(h);
    EXPECT_EQ(Contents(), "new");
}

TEST_F(FileTest, ReadOnlyFileRefusesWritingEvenToTheSuperuser)
{
    Put("keep me");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Read-write with no sharing and CREATE_ALWAYS are both refused with ERROR_ACCESS_DENIED, and
    // the refused CREATE_ALWAYS leaves the text in place.
    EXPECT_EQ(Open(R | W, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Open(W, SR, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Contents(), "keep me");
    HANDLE h = Open(R, SR);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 7u); // short at the end of the file, still a success
    EXPECT_EQ(std::string(buffer, read), "keep me");
    CloseHandle(h);
}

TEST_F(FileTest, HandlesReadWriteSeekOnlyAsOpened)
{
    HANDLE h = Open(W, SR, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    char buffer[8];
    EXPECT_FALSE(ReadFile(h, buffer, 4, &n, nullptr)); // opened for writing only
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
    // After six bytes are written the size is 6; SetFilePointer returns the new position counted
    // from the start.
    EXPECT_EQ(GetFileSize(h, nullptr), 6u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    // Overwrites positions 2 and 3: abcdef becomes abXYef, the text checked at the end.
    EXPECT_TRUE(WriteFile(h, "XY", 2, &n, nullptr));
    // From the end of a 6-byte file, -1 gives position 5; from 5, -10 would give -5, which is
    // refused with INVALID_SET_FILE_POINTER and ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 5u);
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(h));
    // A second close of the same handle fails with ERROR_INVALID_HANDLE, and a write through it
    // fails too, leaving the file as it was.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(h, "z", 1, &n, nullptr));
    EXPECT_EQ(Contents(), "abXYef");
}

TEST_F(FileTest, InjectedFaultFailsTheNextOpen)
{
    Put("x");
    // FailNext arms a single failure of the next CreateFileA; that open reports
    // ERROR_SHARING_VIOLATION and the identical open after it succeeds.
    w32::FailNext("CreateFileA", 32);
    EXPECT_EQ(Open(R, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    HANDLE h = Open(R, SR);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

// Renames over level.dat: `from` is a new file beside it, `to` the level itself.
class ReplaceTest : public FileTest {
protected:
    // The base SetUp runs first so that folder exists; to is path itself, so FileTest::TearDown
    // resets its mode before the folder is removed.
    void SetUp() override
    {
        FileTest::SetUp();
        from = folder + "/new.tmp";
        to = path;
    }
    void TearDown() override
    {
        w32::ClearFailures();
        FileTest::TearDown();
    }
    // These static helpers take a file name and hide FileTest's Put, Contents and Open of the same
    // names, so tests of this fixture always name the file.
    static void Put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Contents(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static HANDLE Open(const std::string& file, DWORD share)
    {
        return CreateFileA(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    std::string from, to;
};

TEST_F(ReplaceTest, MoveReplacesTheTargetOnlyWhenWindowsWould)
{
    struct Case {
        const char* what;
        DWORD flags;
        bool targetExists, targetReadOnly;
        DWORD targetShare; // an open handle of the target with this share mode; ~0: none
        DWORD sourceShare; // the same for the source
        DWORD error;       // 0: the move succeeds
    } cases[] = {
        {"no target", 0, false, false, ~0u, ~0u, 0},
        {"replace", MOVEFILE_REPLACE_EXISTING, true, false, ~0u, ~0u, 0},
        {"replace, write-through", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, true, false, ~0u, ~0u, 0},
        {"target exists, no replace flag", 0, true, false, ~0u, ~0u, ERROR_ALREADY_EXISTS},
        {"read-only target", MOVEFILE_REPLACE_EXISTING, true, true, ~0u, ~0u, ERROR_ACCESS_DENIED},
        {"target open, deletion not shared", MOVEFILE_REPLACE_EXISTING, true, false, FILE_SHARE_READ, ~0u,
         ERROR_SHARING_VIOLATION},
        {"target open, deletion shared", MOVEFILE_REPLACE_EXISTING, true, false,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, ~0u, 0},
        {"source open, deletion not shared", MOVEFILE_REPLACE_EXISTING, true, false, ~0u, FILE_SHARE_READ,
         ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins again: to is made writable and removed, and from is rewritten with
        // "new", so no state leaks from the case before.
        chmod(to.c_str(), 0644);
        unlink(to.c_str());
        Put(from, "new");
        if (c.targetExists) Put(to, "old");
        if (c.targetReadOnly) chmod(to.c_str(), 0444);
        HANDLE target = c.targetShare == ~0u ? INVALID_HANDLE_VALUE : Open(to, c.targetShare);
        HANDLE source = c.sourceShare == ~0u ? INVALID_HANDLE_VALUE : Open(from, c.sourceShare);
        const BOOL moved = MoveFileExA(from.c_str(), to.c_str(), c.flags);
        // Saved before the CloseHandle calls below, which could set the last error again.
        const DWORD error = GetLastError();
        if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
        if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
        if (c.error == 0) {
            EXPECT_TRUE(moved);
            EXPECT_EQ(Contents(to), "new");
            EXPECT_EQ(Contents(from), "<none>");
        } else {
            EXPECT_FALSE(moved);
            EXPECT_EQ(error, c.error);
            // A refused move leaves both files untouched, with to still missing when the case had
            // no target.
            EXPECT_EQ(Contents(to), c.targetExists ? "old" : "<none>");
            EXPECT_EQ(Contents(from), "new");
        }
    }
    // The last case left to holding "old"; a missing source fails with ERROR_FILE_NOT_FOUND even
    // with MOVEFILE_REPLACE_EXISTING.
    EXPECT_FALSE(MoveFileExA((folder + "/missing").c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(ReplaceTest, DeleteFollowsTheSameRules)
{
    Put(to, "old");
    // Sharing violation, read-only file and missing file are each checked alone: the handle is
    // closed before chmod, and the mode is restored before the successful delete.
    HANDLE held = Open(to, FILE_SHARE_READ);
    EXPECT_FALSE(DeleteFileA(to.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    chmod(to.c_str(), 0444);
    EXPECT_FALSE(DeleteFileA(to.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    chmod(to.c_str(), 0644);
    EXPECT_TRUE(DeleteFileA(to.c_str()));
    EXPECT_EQ(Contents(to), "<none>");
    EXPECT_FALSE(DeleteFileA(to.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(ReplaceTest, FlushAndInjectedWriteFaults)
{
    HANDLE file = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starting written at 1 lets the check below show that the failed write reset it to 0.
    DWORD written = 1;
    w32::FailNext("WriteFile", (HRESULT)0x80070070);
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    EXPECT_EQ(Contents(to), "abc");
    HANDLE reader = Open(to, FILE_SHARE_READ);
    // Flushing needs write access, so a handle opened for reading alone is refused.
    EXPECT_FALSE(FlushFileBuffers(reader)) << "a handle without write access";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(reader);
}

TEST(FormatMessage, GivesTheSystemTextOfAnErrorEndingInCrLf)
{
    char text[256];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    for (DWORD code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL, ERROR_FILE_NOT_FOUND}) {
        SCOPED_TRACE(code);
        const DWORD length = FormatMessageA(flags, nullptr, code, 0, text, sizeof(text), nullptr);
        // A length above 2 keeps text + length - 2 inside the message; the count leaves out the
        // terminating null, so it matches strlen.
        ASSERT_GT(length, 2u);
        EXPECT_EQ(length, strlen(text));
        EXPECT_STREQ(text + length - 2, "\r\n");
    }
    char access[256], sharing[256];
    FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, access, sizeof(access), nullptr);
    FormatMessageA(flags, nullptr, ERROR_SHARING_VIOLATION, 0, sharing, sizeof(sharing), nullptr);
    EXPECT_STRNE(access, sharing);

    // A code with no system text, and then a 4-byte buffer too small for a known message, both
    // make FormatMessageA return 0, each with its own error.
    EXPECT_EQ(FormatMessageA(flags, nullptr, 0xDEAD, 0, text, sizeof(text), nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, text, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
