// hostile_files_test.cpp -- levelpng on FIFOs, a PNG that claims more than it holds, and a level of gigabytes
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "common/level_format.h"
#include "tool_test_support.h"

using qmtest::ReadBytes;
using qmtest::TempDir;
using qmtest::WriteBytes;

namespace {

struct Outcome {
    int code = -1;    // exit status, or 128 + signal number when killed
    long peakKiB = 0; // the program's peak resident memory
    std::string err;
};

// Runs levelpng with `args` in `dir`, as its own process, so that its peak
// memory is its own. A program still running after 30 s is stopped by SIGALRM
// (a safety net against a hang, not a measurement).
Outcome Levelpng(const TempDir& dir, const std::vector<std::string>& args)
{
    TempDir logs;
    const std::string errPath = logs / "err";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(99);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::alarm(30);
        std::vector<char*> argv{const_cast<char*>(QM_LEVELPNG)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QM_LEVELPNG, argv.data());
        ::_exit(127);
    }
    Outcome run;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKiB = usage.ru_maxrss;
    const std::vector<std::uint8_t> err = ReadBytes(errPath);
    run.err.assign(err.begin(), err.end());
    return run;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Far below a copy of any file here; far above what 32 KiB of heights need.
constexpr long kPeakLimitKiB = 64 * 1024;

} // namespace

TEST(HostileFiles, AFifoIsRefusedAtOnceWhereverItStands)
{
    TempDir dir;
    WriteBytes(dir / "level.dat", qmtest::SampleLevelBytes(10));
    ASSERT_EQ(Levelpng(dir, {"export", "level.dat", "good.png"}).code, 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"export", "pipe", "out.png"},   // the level to read
        {"export", "level.dat", "pipe"}, // the PNG to write
        {"import", "pipe", "level.dat"}, // the PNG to read
        {"import", "good.png", "pipe"},  // the level to read and write
    };
    for (const auto& command : commands) {
        const Outcome run = Levelpng(dir, command);
        const std::string line = command[0] + " " + command[1] + " " + command[2];
        EXPECT_EQ(run.code, 1) << line << "\n" << run.err;
        EXPECT_TRUE(Contains(run.err, "'pipe': not a regular file")) << line << "\n" << run.err;
    }
    EXPECT_EQ(ReadBytes(dir / "level.dat"), qmtest::SampleLevelBytes(10));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"good.png", "level.dat", "pipe"}));
}

TEST(HostileFiles, APngClaimingGigabytesIsRefusedWithoutTheMemory)
{
    TempDir dir;
    WriteBytes(dir / "level.dat", qmtest::SampleLevelBytes(0));
    ASSERT_EQ(Levelpng(dir, {"export", "level.dat", "good.png"}).code, 0);
    // Its signature and header, then a text chunk that claims 0x7ffffff0 bytes: 44 bytes in all.
    std::vector<std::uint8_t> png = ReadBytes(dir / "good.png");
    png.resize(33);
    const std::uint8_t claim[] = {0x7f, 0xff, 0xff, 0xf0, 't', 'E', 'X', 't', 'a', 'b', 'c'};
    png.insert(png.end(), std::begin(claim), std::end(claim));
    ASSERT_EQ(png.size(), 44u);
    WriteBytes(dir / "claim.png", png);

    const Outcome run = Levelpng(dir, {"import", "claim.png", "level.dat"});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "the tEXt chunk claims 2147483632 bytes, but only 3 follow")) << run.err;
    EXPECT_LT(run.peakKiB, kPeakLimitKiB);
    EXPECT_EQ(ReadBytes(dir / "level.dat"), qmtest::SampleLevelBytes(0));
}

// A sparse level of 4.5 GiB (made like `truncate -s`): export reads only its
// heights, import streams its tail, and both stay within a few megabytes.
TEST(HostileFiles, ALevelOfGigabytesIsConvertedInBoundedMemory)
{
    TempDir dir;
    const std::uint64_t size = 4608ull << 20;
    const std::vector<std::uint8_t> heights = qmtest::SampleLevelBytes(0, 3);
    {
        const int fd = ::open((dir / "level.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ASSERT_EQ(::pwrite(fd, heights.data(), heights.size(), 0), static_cast<ssize_t>(heights.size()));
        // Marks in the tail: right after the heights, past 4 GiB, and the last byte.
        for (std::uint64_t at : {std::uint64_t{32768}, std::uint64_t{4300000000}, size - 1})
            ASSERT_EQ(::pwrite(fd, "Q", 1, static_cast<off_t>(at)), 1);
        ::close(fd);
    }
    auto byteAt = [&](std::uint64_t at) {
        char c = 0;
        const int fd = ::open((dir / "level.dat").c_str(), O_RDONLY);
        if (fd < 0 || ::pread(fd, &c, 1, static_cast<off_t>(at)) != 1) c = '!';
        if (fd >= 0) ::close(fd);
        return c;
    };

    Outcome run = Levelpng(dir, {"export", "level.dat", "heights.png"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LT(run.peakKiB, kPeakLimitKiB);

    WriteBytes(dir / "other.dat", qmtest::SampleLevelBytes(0, 8));
    ASSERT_EQ(Levelpng(dir, {"export", "other.dat", "other.png"}).code, 0);
    run = Levelpng(dir, {"import", "other.png", "level.dat"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LT(run.peakKiB, kPeakLimitKiB);

    struct stat st {};
    ASSERT_EQ(::stat((dir / "level.dat").c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), size);
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, 16ull << 20) << "the tail stays sparse";
    std::vector<std::uint8_t> head(32768);
    const int fd = ::open((dir / "level.dat").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pread(fd, head.data(), head.size(), 0), 32768);
    ::close(fd);
    EXPECT_EQ(head, qmtest::SampleLevelBytes(0, 8));
    EXPECT_EQ(byteAt(32768), 'Q');
    EXPECT_EQ(byteAt(32769), '\0');
    EXPECT_EQ(byteAt(4300000000), 'Q');
    EXPECT_EQ(byteAt(size - 1), 'Q');
}
