// file_safety_sessions_test.cpp -- saves that cannot hurt: planted names, links, hard links, modes, kills at every step
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/save_script.h"

namespace {

using namespace qmtest;
namespace fs = std::filesystem;

const std::string EDIT = START + Stroke(300, 300, 6) + Ctrl('S');

// The level a session of `script` saves, from `level`, with nothing in the way.
std::string Saved(const std::string& script, const std::string& level)
{
    Session s = RunEditor("Save", script, level);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    const std::string saved = ReadAll(s.Path("level.dat"));
    EXPECT_NE(saved, level) << "the script saves an edit";
    return saved;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeSave, WhatStandsAtTheOldTemporaryNameIsNeverWrittenThrough)
{
    const std::string level = Level(20000);
    const std::string saved = Saved(EDIT, level);
    const std::string victim = "another user's words\n";
    const struct {
        const char* what;
        void (*plant)(const std::string& dir);
    } plants[] = {
        {"a file", [](const std::string& dir) { std::ofstream(dir + "/level.dat.tmp") << "planted\n"; }},
        {"a folder", [](const std::string& dir) { fs::create_directory(dir + "/level.dat.tmp"); }},
        {"a link to another file",
         [](const std::string& dir) { fs::create_symlink("victim.txt", dir + "/level.dat.tmp"); }},
        {"a link to nothing",
         [](const std::string& dir) { fs::create_symlink("gone/victim.txt", dir + "/level.dat.tmp"); }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.what);
        SessionOptions options;
        options.files.push_back({"victim.txt", victim});
        options.prepare = [&](const std::string& dir) {
            fs::create_directory(dir + "/gone");
            p.plant(dir);
        };
        Session s = RunEditor("Save", EDIT, level, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_EQ(ReadAll(s.Path("victim.txt")), victim);
        EXPECT_FALSE(fs::exists(s.Path("gone/victim.txt"))) << "a dangling link's target is never made";
        EXPECT_FALSE(fs::is_symlink(s.Path("level.dat")));
        EXPECT_EQ(ReadAll(s.Path("level.dat")), saved) << "saved as without the planted name";
        EXPECT_EQ(LastTitle(s.errors), TITLE_CLEAN);
        EXPECT_TRUE(Boxes(s.errors).empty()) << s.errors;
        // The planted thing is as it was, and nothing else is left.
        EXPECT_TRUE(fs::exists(fs::symlink_status(s.Path("level.dat.tmp"))));
        if (fs::is_regular_file(fs::symlink_status(s.Path("level.dat.tmp")))) {
            EXPECT_EQ(ReadAll(s.Path("level.dat.tmp")), "planted\n");
        }
        EXPECT_EQ(Listing(s.dir), (std::vector<std::string>{"gone", "level.dat", "level.dat.tmp", "norvask.log",
                                                            "session.txt", "stderr.txt", "victim.txt"}));
    }
}

TEST(SafeSave, ALinkedLevelStaysLinkedAndEveryNameOfAHardLinkedOneIsSaved)
{
    const std::string level = Level(20000);
    const std::string saved = Saved(EDIT, level);

    // level.dat is a link into store/: the file there is saved, beside itself.
    SessionOptions linked;
    linked.prepare = [&](const std::string& dir) {
        fs::create_directory(dir + "/store");
        fs::rename(dir + "/level.dat", dir + "/store/real.dat");
        fs::create_symlink("store/real.dat", dir + "/level.dat");
    };
    Session s = RunEditor("Save", EDIT, level, linked);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    ASSERT_TRUE(fs::is_symlink(s.Path("level.dat")));
    EXPECT_EQ(fs::read_symlink(s.Path("level.dat")), "store/real.dat");
    EXPECT_EQ(ReadAll(s.Path("store/real.dat")), saved);
    EXPECT_EQ(LastTitle(s.errors), TITLE_CLEAN);
    EXPECT_EQ(Listing(s.Path("store")), std::vector<std::string>{"real.dat"});

    // level.dat has a second name: both names see the save.
    SessionOptions hard;
    hard.prepare = [&](const std::string& dir) {
        fs::create_directory(dir + "/backup");
        fs::create_hard_link(dir + "/level.dat", dir + "/backup/level.dat");
    };
    s = RunEditor("Save", EDIT, level, hard);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    EXPECT_EQ(ReadAll(s.Path("level.dat")), saved);
    EXPECT_TRUE(fs::equivalent(s.Path("level.dat"), s.Path("backup/level.dat"))) << "still one file";
    EXPECT_EQ(Listing(s.dir),
              (std::vector<std::string>{"backup", "level.dat", "norvask.log", "session.txt", "stderr.txt"}));
}

TEST(SafeSave, TheLevelKeepsItsModeOwnerAndGroup)
{
    const std::string level = Level(3000);
    for (mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        SessionOptions options;
        options.prepare = [&](const std::string& dir) { chmod((dir + "/level.dat").c_str(), mode); };
        Session s = RunEditor("Save", EDIT, level, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_NE(ReadAll(s.Path("level.dat")), level);
        EXPECT_EQ(ModeOf(s.Path("level.dat")), mode);
    }
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser may keep another user's file theirs";
    SessionOptions theirs;
    theirs.prepare = [](const std::string& dir) { ASSERT_EQ(chown((dir + "/level.dat").c_str(), 1234, 5678), 0); };
    Session s = RunEditor("Save", EDIT, level, theirs);
    EXPECT_NE(ReadAll(s.Path("level.dat")), level);
    struct stat st;
    ASSERT_EQ(stat(s.Path("level.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
}

// The second of two saves is killed at each call of each file operation it
// makes, one session per call; the program never knows when. Whatever the
// moment, level.dat is the whole level of the first save or the whole level of
// the second, never a mix, and no temporary file is ever more open to others
// than the level, not even while it is empty. A hard-linked level may be torn
// by a kill in the middle of its own write, but then the whole new level is in
// the temporary file beside it.
TEST(SafeSave, AKillAtAnyStepLeavesTheWholeOldOrTheWholeNewLevel)
{
    const std::string level = Level(200000); // four chunks of tail
    const std::string first = START + Stroke(300, 300, 6) + Ctrl('S');
    // A stroke near the start, then one in the grid's other half: turned by
    // 91 degrees, 1.6 s forward.
    const std::string second = Stroke(350, 320, 6, "right") + "wheel 13\nframes 2\nkeydown 38\nframes 100\nkeyup 38\n"
                               + Stroke(320, 300, 6, "right");
    const std::string oldLevel = Saved(first, level);
    const std::string newLevel = Saved(first + second + Ctrl('S'), level);
    ASSERT_NE(oldLevel, newLevel);
    // A write killed in its middle leaves its first half: the two saves differ
    // in both halves of the grid, so a grid torn there is neither of them.
    const size_t half = GRID_BYTES / 2;
    ASSERT_NE(oldLevel.compare(0, half, newLevel, 0, half), 0);
    ASSERT_NE(oldLevel.compare(half, half, newLevel, half, half), 0);
    const char* operations[] = {"CreateFileA",
                                "GetFileInformationByHandle",
                                "GetFinalPathNameByHandleA",
                                "GetSecurityInfo",
                                "SetSecurityInfo",
                                "ReadFile",
                                "WriteFile",
                                "FlushFileBuffers",
                                "SetEndOfFile",
                                "MoveFileExA",
                                "DeleteFileA"};
    for (bool hardLinked : {false, true}) {
        int oldSeen = 0, newSeen = 0, copyKept = 0;
        for (const char* operation : operations) {
            int call = 0;
            for (; call < 40; ++call) {
                SCOPED_TRACE(std::string(hardLinked ? "hard-linked, " : "") + operation + " call "
                             + std::to_string(call));
                SessionOptions options;
                options.prepare = [&](const std::string& dir) {
                    chmod((dir + "/level.dat").c_str(), 0640);
                    if (hardLinked) fs::create_hard_link(dir + "/level.dat", dir + "/copy.dat");
                };
                const std::string kill = "kill " + std::string(operation) + " skip " + std::to_string(call) + "\n";
                Session s = RunEditor("Save", first + second + kill + Ctrl('S'), level, options);
                if (s.exitCode != 128 + 9) {
                    // No such call: the save and the end of the program are through.
                    EXPECT_EQ(s.exitCode, 0) << s.errors;
                    EXPECT_EQ(ReadAll(s.Path("level.dat")), newLevel);
                    break;
                }
                const std::string after = ReadAll(s.Path("level.dat"));
                std::vector<std::string> temporaries;
                for (const std::string& name : Listing(s.dir)) {
                    if (name.rfind("level.dat.", 0) != 0) continue;
                    temporaries.push_back(name);
                    EXPECT_EQ(ModeOf(s.Path(name)), 0640u) << name;
                }
                EXPECT_LE(temporaries.size(), 1u);
                if (hardLinked) {
                    EXPECT_TRUE(fs::equivalent(s.Path("level.dat"), s.Path("copy.dat")));
                }
                const bool kept = temporaries.size() == 1 && ReadAll(s.Path(temporaries[0])) == newLevel;
                copyKept += kept;
                if (after == oldLevel) {
                    ++oldSeen;
                } else if (after == newLevel) {
                    ++newSeen;
                } else {
                    ASSERT_TRUE(hardLinked) << "a mix of the old and the new level";
                    EXPECT_TRUE(kept) << "torn in its own write, the whole new level is beside it";
                }
            }
            EXPECT_LT(call, 40) << operation << ": the kills did not get through the save";
        }
        SCOPED_TRACE(hardLinked ? "hard-linked" : "one name");
        EXPECT_GT(oldSeen, 5);
        EXPECT_GE(newSeen, 1);
        EXPECT_GT(copyKept, 0) << "some kills came after the new level was whole beside the old";
    }
}

} // namespace
