// outside_change_sessions_test.cpp -- another program changes or deletes the level while the editor has it open
//
// The other program does its work while the editor holds at "wait go", after
// the level has been loaded and a stroke made (save_script.h, Meanwhile).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/save_script.h"

namespace {

using namespace qmtest;
namespace fs = std::filesystem;

const std::string STROKE = START + Stroke(300, 300, 6);
const std::string CHANGED =
    "\"level.dat has been changed by another program.\\nDo you want to replace it with your edits?\"";
const std::string DELETED =
    "\"level.dat has been deleted or moved by another program.\\nDo you want to save it again with your edits?\"";
const std::string QUIT = "\"Save changes to level.dat?\"";

TEST(ChangedOnDisk, ASaveOverAnotherProgramsChangeOrDeletionAsksFirst)
{
    const std::string mine = Level(3000);
    const std::string theirs = Level(5000, 4);
    // The stroke saved with nothing in the way: the grid that our edit makes.
    Session plain = RunEditor("Save", STROKE + Ctrl('S'), mine);
    const std::string ourGrid = ReadAll(plain.Path("level.dat")).substr(0, GRID_BYTES);
    ASSERT_NE(ourGrid, mine.substr(0, GRID_BYTES));

    const struct {
        const char* what;
        void (*change)(const std::string& dir, const std::string& theirs);
        const char* answer;
        std::vector<std::string> boxes;
        std::string after; // level.dat at the end; "" for none
        bool unsaved;      // the title still says so
    } cases[] = {
        {"another level written over it, No",
         [](const std::string& dir, const std::string& t) { std::ofstream(dir + "/level.dat", std::ios::binary) << t; },
         "no",
         {CHANGED + " -> No", CHANGED + " -> No", QUIT + " -> No"},
         theirs,
         true},
        {"another level renamed over it, Yes",
         [](const std::string& dir, const std::string& t) {
             std::ofstream(dir + "/new.dat", std::ios::binary) << t;
             fs::rename(dir + "/new.dat", dir + "/level.dat");
         },
         "yes",
         {CHANGED + " -> Yes"},
         ourGrid + theirs.substr(GRID_BYTES),
         false},
        {"deleted, No",
         [](const std::string& dir, const std::string&) { fs::remove(dir + "/level.dat"); },
         "no",
         {DELETED + " -> No", DELETED + " -> No", QUIT + " -> No"},
         "",
         true},
        {"deleted, Yes",
         [](const std::string& dir, const std::string&) { fs::remove(dir + "/level.dat"); },
         "yes",
         {DELETED + " -> Yes"},
         ourGrid,
         false},
        {"the same bytes written again: nothing to ask",
         [](const std::string& dir, const std::string&) {
             const std::string same = ReadAll(dir + "/level.dat");
             std::ofstream(dir + "/level.dat", std::ios::binary) << same;
         },
         "no",
         {},
         ourGrid + mine.substr(GRID_BYTES),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto change = c.change;
        const std::string other = theirs;
        SessionOptions options = Meanwhile([&](const std::string& dir) { change(dir, other); });
        // A second Ctrl+S asks again while the file is still not the editor's
        // (its box's default button is No); after a save it asks nothing.
        Session s =
            RunEditor("Save", STROKE + "wait go\nanswer " + c.answer + "\n" + Ctrl('S') + Ctrl('S') + "answer no\n",
                      mine, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_EQ(Boxes(s.errors), c.boxes) << s.errors;
        EXPECT_EQ(fs::exists(s.Path("level.dat")), !c.after.empty());
        EXPECT_TRUE(ReadAll(s.Path("level.dat")) == c.after) << "level.dat as the answer wants it";
        EXPECT_EQ(LastTitle(s.errors).find(" *") != std::string::npos, c.unsaved) << LastTitle(s.errors);
    }
}

TEST(ChangedOnDisk, ALevelThatAppearsWhereThereWasNoneIsNotReplacedUnasked)
{
    const std::string theirs = Level(100, 2);
    SessionOptions options =
        Meanwhile([&](const std::string& dir) { std::ofstream(dir + "/level.dat", std::ios::binary) << theirs; });
    Session s = RunSession("Save", STROKE + "wait go\nanswer no\n" + Ctrl('S') + "answer no\n", options);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    EXPECT_EQ(
        Boxes(s.errors),
        (std::vector<std::string>{
            "\"level.dat has been created by another program.\\nDo you want to replace it with your edits?\" -> No",
            QUIT + " -> No"}));
    EXPECT_EQ(ReadAll(s.Path("level.dat")), theirs);
}

} // namespace
