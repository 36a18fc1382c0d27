// level_path_sessions_test.cpp -- a level named on the command line: opened, titled, saved, asked about by its name
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/save_script.h"

namespace {

using namespace qmtest;
namespace fs = std::filesystem;

// Checks a level named after the Save keyword on the command line. It must be opened instead of
// ./level.dat, named in the window title and the save question, saved where it lies, and made by a
// save when missing. Without the keyword the name is ignored. Results are compared with sessions
// run on ./level.dat, and the editor's output is read for window-title lines and message boxes.
const std::string EDIT = START + Stroke(300, 300, 6);

std::string Title(const std::string& text)
{
    // The log line the editor writes on setting its window title, with the title in quotes.
    return "w32: window title \"" + text + "\"";
}

TEST(LevelPath, ANamedLevelIsOpenedTitledSavedAndAskedAboutByItsName)
{
    const std::string level = Level(100);
    const std::string island = Level(2000, 3);
    // The same edit on island as ./level.dat: what the named level must become.
    const std::string expected = ReadAll(RunEditor("Save", EDIT + Ctrl('S'), island).Path("level.dat"));
    ASSERT_NE(expected, island);

    // The keyword may be in any case and before or after the path, a further word may follow, and
    // a quoted path may hold spaces; `name` is the file name without its folders.
    const struct {
        const char* arguments;
        const char* path; // of the level in the session's folder
        const char* name;
    } cases[] = {
        {"Save island.dat", "island.dat", "island.dat"},
        {"save levels/island.dat win", "levels/island.dat", "island.dat"},
        {"levels/island.dat SAVE", "levels/island.dat", "island.dat"},
        {"Save \"my levels/the island.dat\"", "my levels/the island.dat", "the island.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        SessionOptions options;
        options.prepare = [&](const std::string& dir) {
            fs::create_directories(fs::path(dir + "/" + c.path).parent_path());
            std::ofstream(dir + "/" + c.path, std::ios::binary) << island;
        };
        const std::string name = c.name;
        // The first stroke is saved; the second is left unsaved, and "answer no" declines the
        // closing question so it is not saved.
        Session s = RunEditor(c.arguments, EDIT + Ctrl('S') + Stroke(350, 320, 4) + "answer no\n", level, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_EQ(ReadAll(s.Path(c.path)), expected) << "the named level was edited and saved";
        EXPECT_EQ(ReadAll(s.Path("level.dat")), level) << "./level.dat is left alone";
        // A level in a subfolder must be alone there. One in the session folder stands beside the
        // usual files and ./level.dat.
        const std::vector<std::string> beside =
            fs::path(c.path).has_parent_path()
                ? std::vector<std::string>{name}
                : std::vector<std::string>{"island.dat", "level.dat", "norvask.log", "session.txt", "stderr.txt"};
        EXPECT_EQ(Listing(fs::path(s.Path(c.path)).parent_path()), beside) << "nothing left beside it";
        // The title names it from the start, with the mark of unsaved edits.
        const std::string titles[] = {Title(name + " - Quenmoor World Editor"),
                                      Title(name + " * - Quenmoor World Editor")};
        // The first title line the editor writes is the clean one, so the unsaved mark shows only
        // after an edit.
        EXPECT_EQ(s.errors.find(titles[0]), s.errors.find("w32: window title ")) << s.errors;
        // The marked title appears twice: after the first stroke, and again after the stroke that
        // follows the save.
        EXPECT_EQ(Count(s.errors, titles[1]), 2u) << s.errors;
        EXPECT_EQ(LastTitle(s.errors), titles[1]);
        // The only box is the closing question, asked by the level's own name.
        EXPECT_EQ(Boxes(s.errors), std::vector<std::string>{"\"Save changes to " + name + "?\" -> No"});
    }
}

TEST(LevelPath, AMissingNamedLevelIsMadeByTheSaveAndFailuresNameIt)
{
    Session made = RunEditor("Save new.dat", EDIT + Ctrl('S'), Level(100));
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    // The made file holds the grid alone, exactly `GRID_BYTES` long.
    EXPECT_EQ(ReadAll(made.Path("new.dat")).size(), GRID_BYTES) << "the grid alone";
    EXPECT_EQ(ReadAll(made.Path("level.dat")), Level(100));

    SessionOptions options;
    options.files.push_back({"island.dat", Level(10, 1)});
    options.readOnly.push_back("island.dat");
    // The level is read-only, so the save fails with an OK box. The edits stay unsaved, and the
    // closing question follows.
    Session refused = RunEditor("Save island.dat", EDIT + Ctrl('S') + "answer no\n", Level(100), options);
    EXPECT_EQ(Boxes(refused.errors),
              (std::vector<std::string>{"\"island.dat was not saved: opening island.dat failed.\\nAccess is "
                                        "denied.\\nYour edits are kept.\" -> OK",
                                        "\"Save changes to island.dat?\" -> No"}));
    EXPECT_EQ(ReadAll(refused.Path("island.dat")), Level(10, 1));
}

TEST(LevelPath, WithoutSaveANamedLevelIsAnUnknownWordAsEver)
{
    const std::string script = EDIT + "screenshot shot.png\n";
    SessionOptions options;
    options.files.push_back({"island.dat", Level(0, 3)});
    // Without the keyword "island.dat" is only an unknown word, and the editor opens ./level.dat.
    Session named = RunEditor("island.dat", script, Level(100), options);
    Session plain = RunEditor("", script, Level(100), options);
    EXPECT_EQ(named.exitCode, 0) << named.errors;
    // Not one title line is written in a session without the keyword.
    EXPECT_EQ(Count(named.errors, "window title"), 0u);
    // Equal screenshots from the named and plain sessions show the same level was drawn in both.
    EXPECT_EQ(ReadPng(named.Path("shot.png")).rgb, ReadPng(plain.Path("shot.png")).rgb) << "level.dat was opened";
    EXPECT_EQ(ReadAll(named.Path("island.dat")), Level(0, 3));
    EXPECT_EQ(ReadAll(named.Path("level.dat")), Level(100));
    // Only the screenshot is new in the folder; neither level file was changed.
    EXPECT_EQ(Listing(named.dir), (std::vector<std::string>{"island.dat", "level.dat", "norvask.log", "session.txt",
                                                            "shot.png", "stderr.txt"}));
}

} // namespace
