// file_replace_test.cpp -- MoveFileExA and DeleteFileA with Windows' sharing and read-only rules; FormatMessageA
#include <w32_layer.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w32::UseHeadlessHost();
        char dir[] = "/tmp/w32replaceXXXXXX";
        // mkdtemp fills in the XXXXXX of dir in place, so folder gets the name actually made; a
        // null result fails SetUp and the test body does not run.
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        from = folder + "/new.tmp";
        to = folder + "/level.dat";
    }
    void TearDown() override
    {
        // Clears any failure armed by FailNext but never used, so it cannot fail a call in a later
        // test.
        w32::ClearFailures();
        // A case may leave to at 0444, so its mode is reset before rm -rf removes the folder; a
        // nonzero exit from rm fails the test.
        chmod(to.c_str(), 0644);
        std::string cmd = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static HANDLE Open(const std::string& path, DWORD share)
    {
        return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    std::string folder, from, to;
};

TEST_F(ReplaceTest, MoveReplacesTheTargetOnlyWhenWindowsWould)
{
    struct Case {
        const char* what;
        DWORD flags;
        bool targetExists, targetReadOnly;
        DWORD targetShare;  // an open handle of the target with this share mode; ~0: none
        DWORD sourceShare;  // the same for the source
        DWORD error;        // 0: the move succeeds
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
        // Each case starts over: to is made writable and removed, and from is rewritten, so
        // nothing carries over from the case before.
        chmod(to.c_str(), 0644);
        unlink(to.c_str());
        Put(from, "new");
        if (c.targetExists) Put(to, "old");
        if (c.targetReadOnly) chmod(to.c_str(), 0444);
        HANDLE target = c.targetShare == ~0u ? INVALID_HANDLE_VALUE : Open(to, c.targetShare);
        HANDLE source = c.sourceShare == ~0u ? INVALID_HANDLE_VALUE : Open(from, c.sourceShare);
        const BOOL moved = MoveFileExA(from.c_str(), to.c_str(), c.flags);
        // Read at once, before the CloseHandle calls below can set the last error again.
        const DWORD error = GetLastError();
        // Handles are closed before the contents are checked, so the reads below do not run
        // against a file still held.
        if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
        if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
        if (c.error == 0) {
            EXPECT_TRUE(moved);
            EXPECT_EQ(Contents(to), "new");
            EXPECT_EQ(Contents(from), "<none>");
        } else {
            EXPECT_FALSE(moved);
            EXPECT_EQ(error, c.error);
            // A failed move leaves both files as they were: to keeps "old" or stays missing, and
            // from keeps "new".
            EXPECT_EQ(Contents(to), c.targetExists ? "old" : "<none>");
            EXPECT_EQ(Contents(from), "new");
        }
    }
    // By now to holds "old" from the last case; a missing source still fails with
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(MoveFileExA((folder + "/missing").c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(ReplaceTest, DeleteFollowsTheSameRules)
{
    // Each refusal is tested alone: the handle is closed before the file is made read-only, and
    // the mode is restored before the delete that should succeed, which then leaves nothing to
    // delete a second time.
    Put(to, "old");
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
    // written starts at 1 so the check below shows that the failed write set it to 0.
    DWORD written = 1;
    // FailNext arms one failure of WriteFile only; the second WriteFile below succeeds, so a
    // single call uses up the fault.
    w32::FailNext("WriteFile", (HRESULT)0x80070070);
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    EXPECT_EQ(Contents(to), "abc");
    // The same file reopened for reading alone: flushing needs write access, so this handle is
    // refused.
    HANDLE reader = Open(to, FILE_SHARE_READ);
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
        // A length above 2 keeps text + length - 2 inside the message; the returned count leaves
        // out the terminating null, so it equals strlen.
        ASSERT_GT(length, 2u);
        EXPECT_EQ(length, strlen(text));
        EXPECT_STREQ(text + length - 2, "\r\n");
    }
    char access[256], sharing[256];
    FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, access, sizeof(access), nullptr);
    FormatMessageA(flags, nullptr, ERROR_SHARING_VIOLATION, 0, sharing, sizeof(sharing), nullptr);
    EXPECT_STRNE(access, sharing);

    // A code with no system text makes the call return 0 and set ERROR_MR_MID_NOT_FOUND.
    EXPECT_EQ(FormatMessageA(flags, nullptr, 0xDEAD, 0, text, sizeof(text), nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
    // Four bytes cannot hold the message: the call returns 0 and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, text, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
