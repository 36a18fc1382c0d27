// file_links_test.cpp -- links, identity, final paths, security and the end of a file: what a safe save builds on
#include <aclapi.h>
#include <w32_layer.h>
#include <windows.h>

#include "common/faults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh folder from mkdtemp holding a victim file with known text; tests then
// check that text to show an operation on a link never reached the file it names.
class FileLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        w32::UseHeadlessHost();
        // mkdtemp overwrites the XXXXXX in place, so the name must be a writable array, not a
        // pointer to a literal.
        char dir[] = "/tmp/w32linksXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        victim = folder + "/victim.txt";
        Put(victim, "the victim's own words");
    }
    void TearDown() override
    {
        // Drops any injected failure a test left unconsumed, so it cannot fire in the next test.
        w32::ClearFailures();
        fs::remove_all(folder);
    }
    static void Put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Contents(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string At(const char* name) const { return folder + "/" + name; }
    // Share mode 0 and no security attributes; the access defaults to GENERIC_WRITE.
    HANDLE Create(const std::string& file, DWORD disposition, DWORD access = GENERIC_WRITE)
    {
        return CreateFileA(file.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string folder, victim;
};

TEST_F(FileLinks, CreateNewNeverOpensWhatStandsAtTheName)
{
    // Five kinds of existing name: a link to the victim, a dangling link into a missing folder, a
    // dangling link into this folder, a folder and a plain file.
    fs::create_symlink(victim, At("link"));
    fs::create_symlink(At("nowhere/missing.txt"), At("dangling"));
    fs::create_symlink(At("missing.txt"), At("dangling-in-folder"));
    fs::create_directory(At("folder"));
    Put(At("file"), "a file");
    for (const char* name : {"link", "dangling", "dangling-in-folder", "folder", "file"}) {
        SCOPED_TRACE(name);
        // A dangling link counts as an existing name too, so CREATE_NEW fails rather than creating
        // the link's target.
        EXPECT_EQ(Create(At(name), CREATE_NEW), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    }
    EXPECT_EQ(Contents(victim), "the victim's own words");
    // Only dangling-in-folder could have been followed to a creatable target, so missing.txt must
    // still be absent.
    EXPECT_FALSE(fs::exists(At("missing.txt"))) << "a dangling link's target is not made";
    EXPECT_EQ(Contents(At("file")), "a file");

    // The other dispositions follow a link at the last component, as on Windows.
    HANDLE h = Create(At("link"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char text[64];
    DWORD read = 0;
    // The buffer is larger than the victim's text, so one read returns all of it.
    EXPECT_TRUE(ReadFile(h, text, sizeof text, &read, nullptr));
    EXPECT_EQ(std::string(text, read), "the victim's own words");
    CloseHandle(h);
}

TEST_F(FileLinks, DeleteAndMoveTreatALinkAsANameOfItsOwn)
{
    fs::create_symlink(victim, At("link"));
    fs::create_symlink(At("missing.txt"), At("dangling"));
    // Read-only and held without sharing deletion: neither counts for a link to it.
    chmod(victim.c_str(), 0444);
    HANDLE held = Create(victim, OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileA(At("link").c_str()));
    EXPECT_TRUE(DeleteFileA(At("dangling").c_str()));
    CloseHandle(held);
    // symlink_status looks at the name itself, so a remaining link would count even when its
    // target exists or is missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("link"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("dangling"))));
    EXPECT_EQ(Contents(victim), "the victim's own words");

    // A rename over a link replaces the link; the file it named stays.
    fs::create_symlink(victim, At("link"));
    Put(At("new"), "new");
    // The link already stands at the new name, so MOVEFILE_REPLACE_EXISTING is needed for the
    // rename to go through.
    EXPECT_TRUE(MoveFileExA(At("new").c_str(), At("link").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(fs::is_symlink(At("link")));
    EXPECT_EQ(Contents(At("link")), "new");
    EXPECT_EQ(Contents(victim), "the victim's own words");
    // A link is moved as a link.
    fs::create_symlink(victim, At("link2"));
    EXPECT_TRUE(MoveFileExA(At("link2").c_str(), At("moved").c_str(), 0));
    EXPECT_TRUE(fs::is_symlink(At("moved")));
    // Restores the victim's writable mode after the read-only check.
    chmod(victim.c_str(), 0644);
}

TEST_F(FileLinks, IdentityLinkCountAndFinalPathOfAnOpenFile)
{
    fs::create_directory(At("real"));
    // 70000 bytes is more than 16 bits can hold, yet well under 2^32, so the size's high word must
    // be 0.
    Put(At("real/level.dat"), std::string(70000, 'x'));
    fs::create_hard_link(At("real/level.dat"), At("second.dat"));
    // The link's target is relative, so it resolves against the folder the link is in.
    fs::create_symlink("real/level.dat", At("link.dat"));
    Put(At("other.dat"), "other");

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void, and this lambda returns the information.
    auto info = [&](const char* name) {
        BY_HANDLE_FILE_INFORMATION i = {};
        HANDLE h = Create(At(name), OPEN_EXISTING, GENERIC_READ);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << name;
        EXPECT_TRUE(GetFileInformationByHandle(h, &i)) << name;
        CloseHandle(h);
        return i;
    };
    const BY_HANDLE_FILE_INFORMATION level = info("real/level.dat"), second = info("second.dat"),
                                     link = info("link.dat"), other = info("other.dat");
    // The hard link made at 588 gives the file a second name, so its link count is 2.
    EXPECT_EQ(level.nNumberOfLinks, 2u);
    EXPECT_EQ(other.nNumberOfLinks, 1u);
    EXPECT_EQ(level.nFileSizeLow, 70000u);
    EXPECT_EQ(level.nFileSizeHigh, 0u);
    // A file's identity is its volume serial number together with its 64-bit file index; names,
    // links and sizes play no part.
    auto same = [](const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
               && a.nFileIndexLow == b.nFileIndexLow;
    };
    EXPECT_TRUE(same(level, second)) << "two names, one file";
    EXPECT_TRUE(same(level, link)) << "a link opens the file it names";
    EXPECT_FALSE(same(level, other));
    // The write time in FILETIME units: after 1601 by more than the 369 years to 1970.
    const uint64_t written = (uint64_t)level.ftLastWriteTime.dwHighDateTime << 32 | level.ftLastWriteTime.dwLowDateTime;
    struct stat st;
    ASSERT_EQ(stat(At("real/level.dat").c_str(), &st), 0);
    EXPECT_EQ(written, (uint64_t)(st.st_mtim.tv_sec + 11644473600LL) * 10000000 + st.st_mtim.tv_nsec / 100);

    // The final path resolves the link; a small buffer gets the size it needs.
    HANDLE h = Create(At("link.dat"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // canonical resolves every link and relative part, giving the path the final-path call must
    // report.
    const std::string real = fs::canonical(At("real/level.dat")).string();
    char path[512];
    // A 4-byte buffer is too small: the call returns the length needed including the terminator,
    // while a successful call returns the length without it.
    EXPECT_EQ(GetFinalPathNameByHandleA(h, path, 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), real.size() + 1);
    EXPECT_EQ(GetFinalPathNameByHandleA(h, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), real.size());
    EXPECT_EQ(std::string(path), real);
    // Deleted while open, it has no path any more.
    fs::remove(At("real/level.dat"));
    fs::remove(At("second.dat"));
    EXPECT_EQ(GetFinalPathNameByHandleA(h, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    CloseHandle(h);
}

TEST_F(FileLinks, SecurityCopiesPermissionsAndOwnerOnlyWithTheRights)
{
    Put(At("model"), "m");
    // 0640 is the mode the copies below must end up with.
    chmod(At("model").c_str(), 0640);
    HANDLE model = Create(At("model"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(model, INVALID_HANDLE_VALUE);
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR block = nullptr;
    // block owns the whole descriptor; owner, group and dacl point into it, so they stay usable
    // only until the LocalFree below.
    ASSERT_EQ(GetSecurityInfo(model, SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, &group, &dacl, nullptr, &block),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(owner && group && dacl && block);

    // A file made with the model's descriptor has its permissions from the
    // start, whatever the umask; an existing file keeps its own.
    const mode_t mask = umask(0);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, block, FALSE};
    HANDLE made = CreateFileA(At("made").c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, 0, nullptr);
    umask(mask);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    struct stat st;
    ASSERT_EQ(stat(At("made").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // 0604 differs from the model's mode, so OPEN_ALWAYS keeping it shows an existing file is not
    // given the descriptor.
    chmod(At("made").c_str(), 0604);
    made = CreateFileA(At("made").c_str(), GENERIC_WRITE, 0, &attributes, OPEN_ALWAYS, 0, nullptr);
    CloseHandle(made);
    ASSERT_EQ(stat(At("made").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // The address of a plain int stands where a descriptor belongs; the call must reject it with
    // ERROR_INVALID_PARAMETER instead of creating the file.
    int notADescriptor = 0;
    attributes.lpSecurityDescriptor = &notADescriptor;
    EXPECT_EQ(CreateFileA(At("other").c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Without WRITE_DAC the permissions stay; with it they are the model's.
    HANDLE plain = Create(At("plain"), CREATE_NEW);
    EXPECT_EQ(SetSecurityInfo(plain, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(plain);
    HANDLE copy = Create(At("copy"), CREATE_NEW, GENERIC_WRITE | WRITE_DAC | WRITE_OWNER);
    ASSERT_NE(copy, INVALID_HANDLE_VALUE);
    // The owner and group are the model's, which this process already owns, so no superuser is
    // needed here.
    EXPECT_EQ(SetSecurityInfo(copy, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, owner,
                              group, nullptr, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(SetSecurityInfo(copy, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(stat(At("copy").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Injected, the failure is the call's result.
    w32::FailNext("SetSecurityInfo", (HRESULT)0x80070005);
    EXPECT_EQ(SetSecurityInfo(copy, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(copy);
    // LocalFree returns NULL when it succeeds.
    EXPECT_EQ(LocalFree(block), nullptr);
    CloseHandle(model);

    // Only the owner of a file (or the superuser) gets the rights to change them.
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs the superuser";
    // Arbitrary uid and gid; chown needs no account for them to exist.
    ASSERT_EQ(chown(At("model").c_str(), 4321, 8765), 0);
    model = Create(At("model"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_EQ(GetSecurityInfo(model, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &owner,
                              &group, nullptr, nullptr, &block),
              static_cast<DWORD>(ERROR_SUCCESS));
    copy = Create(At("given"), CREATE_NEW, GENERIC_WRITE | WRITE_OWNER);
    EXPECT_EQ(SetSecurityInfo(copy, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, owner,
                              group, nullptr, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(copy);
    ASSERT_EQ(stat(At("given").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    LocalFree(block);
    CloseHandle(model);

    // A process that is not the superuser may not give its file away: here to
    // root, the owner of the victim.
    HANDLE rootsFile = Create(victim, OPEN_EXISTING, GENERIC_READ);
    PSID root = nullptr;
    ASSERT_EQ(GetSecurityInfo(rootsFile, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &root, nullptr, nullptr, nullptr,
                              &block),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(rootsFile);
    // The folder from mkdtemp is private to its creator, so it is opened to all for the child that
    // becomes uid 4321 to create a file in it.
    chmod(folder.c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first: once the uid is no longer 0, setgid would be refused.
        if (setgid(8765) != 0 || setuid(4321) != 0) _exit(3);
        HANDLE mine = Create(At("mine"), CREATE_NEW, GENERIC_WRITE | WRITE_OWNER);
        if (mine == INVALID_HANDLE_VALUE) _exit(2);
        const DWORD result =
            SetSecurityInfo(mine, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, root, nullptr, nullptr, nullptr);
        // Exit 0 only if the layer refuses to hand the file to root with ERROR_INVALID_OWNER.
        _exit(result == ERROR_INVALID_OWNER ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the owner was given away; 2: no file; 3: no other user";
    // The refused call leaves the file with its creator, uid 4321.
    ASSERT_EQ(stat(At("mine").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    LocalFree(block);
}

TEST_F(FileLinks, SetEndOfFileCutsOrGrowsAtThePointerAndTheNewFaultsFire)
{
    HANDLE h = Create(At("f"), CREATE_NEW, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // Ten bytes, cut back to 4 at the pointer, then grown to 6: the grown part reads as zeros.
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    SetFilePointer(h, 6, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(Contents(At("f")), std::string("0123\0\0", 6));

    // Each entry names an operation the fault list can fail and a call that reaches it.
    const struct {
        const char* operation;
        BOOL (*call)(HANDLE);
    } calls[] = {
        {"ReadFile",
         [](HANDLE f) {
             char b[4];
             DWORD r = 0;
             return ReadFile(f, b, 4, &r, nullptr);
         }},
        {"FlushFileBuffers", [](HANDLE f) { return FlushFileBuffers(f); }},
        {"SetEndOfFile", [](HANDLE f) { return SetEndOfFile(f); }},
        {"GetFileInformationByHandle",
         [](HANDLE f) {
             BY_HANDLE_FILE_INFORMATION i;
             return GetFileInformationByHandle(f, &i);
         }},
        {"GetFinalPathNameByHandleA",
         [](HANDLE f) {
             char p[256];
             return (BOOL)(GetFinalPathNameByHandleA(f, p, 256, 0) != 0);
         }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.operation);
        // At the end of the file a read returns no bytes and a cut removes nothing, so the
        // successful second call leaves the contents as they were.
        SetFilePointer(h, 0, nullptr, FILE_END); // a read finds nothing; a cut cuts nothing
        // 0x8007001f wraps Win32 error 31, which GetLastError must then report.
        w32::FailNext(c.operation, (HRESULT)0x8007001f);
        EXPECT_FALSE(c.call(h));
        EXPECT_EQ(GetLastError(), 31u);
        // FailNext fails only one call, so the very next one succeeds.
        EXPECT_TRUE(c.call(h)) << "one call only";
    }
    EXPECT_EQ(Contents(At("f")), std::string("0123\0\0", 6)) << "a failed call changes nothing";
    CloseHandle(h);
}

TEST_F(FileLinks, AKilledWriteLeavesItsFirstHalfAndNothingAfter)
{
    const std::string file = At("half");
    // The crash kills the process, so it is run in a forked child while the parent survives to
    // check the file.
    const pid_t child = fork();
    if (child == 0) {
        HANDLE h = Create(file, CREATE_NEW);
        DWORD n = 0;
        // Going by the expected contents, the first write completes, the second dies with 5 of its
        // 10 bytes written, and the third is never reached.
        w32::ArmCrash("WriteFile", 1);
        WriteFile(h, "whole", 5, &n, nullptr);
        WriteFile(h, "0123456789", 10, &n, nullptr);
        WriteFile(h, "never", 5, &n, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child must end by SIGKILL; reaching _exit(0) would mean no crash happened.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Contents(file), "whole01234");
}

} // namespace
