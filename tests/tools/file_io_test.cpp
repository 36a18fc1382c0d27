// file_io_test.cpp -- reads of regular files only and all-or-nothing writes.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/file_io.h"
#include "tool_test_support.h"

using namespace qmtools;
using qmtest::ReadBytes;
using qmtest::TempDir;
using qmtest::WriteBytes;

namespace {

// The two contents differ in length and bytes, so a partial write or a mix of old and new never
// compares equal.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', '!', '\n'};

} // namespace

TEST(FileIo, OnlyRegularFilesOpenForReadingAndNothingWaits)
{
    TempDir dir;
    InputFile file;
    std::string error;
    // A missing path is told apart from other failures as kMissing.
    EXPECT_EQ(file.Open(dir / "none", error), ReadResult::kMissing);

    // A FIFO with no writer would block open(2) or the first read for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "device").c_str()), 0);
    // The temporary directory itself, the FIFO and the link to a character device must each fail,
    // with the path quoted in the message.
    for (const std::string& path : {dir.path(), dir / "fifo", dir / "device"}) {
        error.clear();
        EXPECT_EQ(file.Open(path, error), ReadResult::kFailed) << path;
        EXPECT_NE(error.find("'" + path + "': not a regular file"), std::string::npos) << error;
    }

    WriteBytes(dir / "f", kNew);
    ASSERT_EQ(file.Open(dir / "f", error), ReadResult::kOk) << error;
    EXPECT_EQ(file.Size(), kNew.size());
    std::vector<std::uint8_t> bytes(8, 0);
    // Asking for 8 bytes at offset 2 of the 5-byte file returns only the 3 that remain.
    EXPECT_EQ(file.ReadAt(2, bytes.data(), bytes.size(), error), 3); // short only at the end
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3), (std::vector<std::uint8_t>{'w', '!', '\n'}));
}

TEST(FileIo, RefuseLeavesAnExistingFileAndCreatesAMissingOne)
{
    TempDir dir;
    std::string error;
    WriteBytes(dir / "level.dat", kOld);
    // kRefuse reports kExists for a file that is already there and leaves its bytes unchanged.
    EXPECT_EQ(WriteFileAtomically(dir / "level.dat", kNew, Overwrite::kRefuse, error), WriteResult::kExists);
    EXPECT_EQ(ReadBytes(dir / "level.dat"), kOld);

    EXPECT_EQ(WriteFileAtomically(dir / "fresh.dat", kNew, Overwrite::kRefuse, error), WriteResult::kOk);
    EXPECT_EQ(ReadBytes(dir / "fresh.dat"), kNew);
    // The listing holds only the two real files, so no temporary file was left behind.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"fresh.dat", "level.dat"})); // no temporary left
}

TEST(FileIo, ReplaceKeepsPermissionsAndFollowsSymbolicLinks)
{
    TempDir dir;
    std::string error;
    WriteBytes(dir / "real.dat", kOld);
    ASSERT_EQ(::chmod((dir / "real.dat").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.dat", (dir / "link.dat").c_str()), 0);

    ASSERT_EQ(WriteFileAtomically(dir / "link.dat", kNew, Overwrite::kReplace, error), WriteResult::kOk) << error;
    struct stat st {};
    // lstat looks at the link itself and stat at its target: the link must stay a link, and the
    // target must keep mode 0640 and get the new bytes.
    ASSERT_EQ(::lstat((dir / "link.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a plain file";
    ASSERT_EQ(::stat((dir / "real.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(dir / "real.dat"), kNew);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"link.dat", "real.dat"}));
}

TEST(FileIo, FailuresNameThePathAndLeaveNothingBehind)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(WriteFileAtomically(dir / "no/such/dir/level.dat", kNew, Overwrite::kReplace, error),
              WriteResult::kFailed);
    // The message names the missing folders.
    EXPECT_NE(error.find("no/such/dir"), std::string::npos) << error;

    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    error.clear();
    // A folder as the target fails as not a regular file, and nothing besides it is left.
    EXPECT_EQ(WriteFileAtomically(dir / "sub", kNew, Overwrite::kReplace, error), WriteResult::kFailed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"sub"}));
}

// A write that runs out of room half-way (here: the file size limit) must leave
// the old file whole and remove its temporary file. The limit is set in a child
// process so that the test runner itself is not limited.
TEST(FileIo, AWriteCutOffHalfWayLeavesTheOldFile)
{
    TempDir dir;
    const std::vector<std::uint8_t> old = qmtest::SampleLevelBytes(100);
    WriteBytes(dir / "level.dat", old);
    const std::vector<std::uint8_t> big(200000, 0x5A);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // turn the limit into EFBIG from write(2)
        // 4096 bytes is far below the 200000 to be written, so the write is cut off part-way.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const WriteResult result = WriteFileAtomically(dir / "level.dat", big, Overwrite::kReplace, error);
        // The child reports only through its exit status; _exit ends it without unwinding, so
        // dir's destructor runs in the parent alone.
        const bool named = error.find("level.dat") != std::string::npos;
        ::_exit(result == WriteResult::kFailed && named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-off write was not reported as a failure naming the file";
    // The old bytes and the single listing entry show that the failed write changed nothing and
    // that its temporary file is gone.
    EXPECT_EQ(ReadBytes(dir / "level.dat"), old);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"level.dat"}));
}
