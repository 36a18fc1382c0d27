// script_hostile_test.cpp -- scripts and files that must be refused at once, and faults that skip calls
#include "script_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

TEST_F(ScriptTest, ScriptsThatWouldMisleadAreRefusedWithTheirLine)
{
    struct {
        const char* script;
        const char* message;
    } cases[] = {
        // A success code would let the operation succeed without its object.
        {"fail CreateSurface 0\n", "session.txt:1: 'fail CreateSurface': 0x0 is a success code"},
        {"frames 1\nfail DirectDrawCreateEx 1\n", "session.txt:2: 'fail DirectDrawCreateEx': 0x1 is a success code"},
        {"fail QueryInterface 0x7fffffff\n", "session.txt:1: 'fail QueryInterface': 0x7fffffff is a success code"},
        {"fail CreateDevice 0 3\n", "session.txt:1: 'fail CreateDevice': 0x0 is a success code"},
        {"fail CreateFileA 0\n", "session.txt:1: 'fail CreateFileA': 0x0 is ERROR_SUCCESS"},
        {"fail CreateWindowExA 0x80070000\n", "session.txt:1: 'fail CreateWindowExA': 0x80070000 is ERROR_SUCCESS"},
        // A name the layer never asks for would never fire.
        {"fail CreateSurfce 0x80004005\n", "session.txt:1: 'fail': no operation 'CreateSurfce' can fail; those that "
                                           "can are DirectDrawCreateEx, "},
        {"fail Present 0x80004005\n", "session.txt:1: 'fail': no operation 'Present' can fail"},
        // Counts that wrapped to nothing or to one.
        {"fail Blt 0x80004005 2147483648\n", "session.txt:1: 'fail' wants a COUNT of 1 ... 2147483647 calls, not "
                                             "'2147483648'"},
        {"fail Blt 0x80004005 4294967297\n", "session.txt:1: 'fail' wants a COUNT of 1 ... 2147483647"},
        {"fail Blt 0x80004005 1 skip 2147483648\n", "session.txt:1: 'fail' wants 'skip' 0 ... 2147483647 calls"},
        {"fail Blt 0x80004005 skip -1\n", "session.txt:1: 'fail' wants 'skip' 0 ... 2147483647 calls, not '-1'"},
        {"fail Blt 0x80004005 1 skip\n", "session.txt:1: 'fail' wants OPERATION CODE [COUNT] [skip K]"},
        {"fail Blt 0x80004005 skip 1 2\n", "session.txt:1: 'fail' wants OPERATION CODE [COUNT] [skip K]"},
        {"fail Blt 0x180004005\n", "session.txt:1: 'fail' wants a 32-bit code"},
        // Numbers with a leading zero were read as octal.
        {"frames 2\nframes 010\n", "session.txt:2: 'frames' wants one non-negative number ('010' has a leading zero"},
        {"move 08 1\n", "session.txt:1: 'move' wants two coordinates X Y ('08' has a leading zero"},
        {"fail Blt 0x80004005 07\n", "session.txt:1: 'fail' wants a COUNT of 1 ... 2147483647 calls, not '07' ('07' "
                                     "has a leading zero"},
        {"frames 99999999999999999999\n", "session.txt:1: 'frames' wants one non-negative number"},
    };
    for (const auto& c : cases) {
        Outcome run = Session(c.script);
        EXPECT_EQ(run.exitCode, 2) << c.script << run.err;
        EXPECT_NE(run.err.find("w32: " + std::string(c.message)), std::string::npos) << c.script << run.err;
        EXPECT_EQ(run.out.find("frame "), std::string::npos) << "the program never started\n" << c.script << run.out;
    }
}

TEST_F(ScriptTest, NumbersAndNamesThatAreFineStillRun)
{
    // Zero itself, hexadecimal with leading zeros, an operation in any case.
    Outcome run = Session("frames 0\nclock 0x0000A000\nfail createfilea 0x80070020 skip 0\nkeydown 70\nframes 1\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("open failed 32\n")) << run.out;
    ASSERT_FALSE(FrameTicks(run).empty());
    EXPECT_EQ(FrameTicks(run)[0], 0xA000u);
}

TEST_F(ScriptTest, ADirectoryAsTheScriptIsRefused)
{
    ASSERT_EQ(mkdir((folder + "/scripts").c_str(), 0755), 0);
    Outcome run = Session("", "win", "W32_HOST=headless W32_SCRIPT=scripts");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.err.find("w32: cannot read the script 'scripts': it is a directory"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("frame "), std::string::npos) << run.out;
}

TEST_F(ScriptTest, FailCanLetCallsThroughFirst)
{
    // The first open goes through, the next two fail, the fourth goes through.
    std::ofstream(folder + "/probe.dat") << "x";
    Outcome run = Session("fail CreateFileA 0x80070020 2 skip 1\n"
                          "keydown 70\nkeydown 70\nkeydown 70\nkeydown 70\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("KEYDOWN 70\nopen ok\nKEYDOWN 70\nopen failed 32\nKEYDOWN 70\nopen failed 32\n"
                        "KEYDOWN 70\nopen ok\n"))
        << run.out;
}

TEST_F(ScriptTest, FilesThatAreNotRegularFilesCannotBeOpened)
{
    // A FIFO held open read-write by the layer itself would block the first
    // read for ever; devices and directories are no files either.
    struct {
        const char* name;
        std::function<int(const std::string&)> make;
    } cases[] = {
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
        {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0755); }},
        {"device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()); }},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/probe.dat";
        std::error_code error;
        std::filesystem::remove_all(path, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(c.make(path), 0) << c.name;
        Outcome run = Session("keydown 70\nframes 1\n");
        EXPECT_EQ(run.exitCode, 0) << c.name << run.err;
        EXPECT_TRUE(run.Has("KEYDOWN 70\nopen failed 5\n")) << c.name << "\n" << run.out; // ERROR_ACCESS_DENIED
    }
}

} // namespace
