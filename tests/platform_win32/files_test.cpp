// files_test.cpp -- files: share modes (in one process and between processes), creation, errors
#include <w32_layer.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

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
        chmod(path.c_str(), 0644);
        std::string cmd = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    void Put(const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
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
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << c.what;
        CloseHandle(again);
    }
}

// A child process holds the file as the editor's Save does (read-write, no
// sharing) until the parent tells it to let go.
TEST_F(FileTest, AFileHeldByAnotherProcessIsLeftAlone)
{
    Put("heights");
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE h = Open(R | W, 0);
        char c = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
        if (write(held[1], &c, 1) != 1) _exit(2);
        if (read(release[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    EXPECT_EQ(Open(R, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // Not even re-creating it from empty touches the held file.
    EXPECT_EQ(Open(W, SR, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Contents(), "heights");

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
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Contents(), ""); // truncated
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "new", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(h);
    EXPECT_EQ(Contents(), "new");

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
    EXPECT_EQ(GetFileSize(h, nullptr), 6u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_TRUE(WriteFile(h, "XY", 2, &n, nullptr));
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 5u);
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(h, "z", 1, &n, nullptr));
    EXPECT_EQ(Contents(), "abXYef");
}

TEST_F(FileTest, InjectedFaultFailsTheNextOpen)
{
    Put("x");
    w32::FailNext("CreateFileA", 32);
    EXPECT_EQ(Open(R, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    HANDLE h = Open(R, SR);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

} // namespace
