// save_sessions_test.cpp -- the `Save` keyword in sessions of the real editor: save, reopen, undo, redo, ask, fail
//
// The heights are read back from level.dat after the session (save_script.h
// says how the sessions run).
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/palette.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/editor_session.h"
#include "tests/support/save_script.h"
#include "tests/support/session.h"

namespace {

using namespace qmtest;

const std::string A = Stroke(300, 300, 6);
const std::string B = Stroke(350, 320, 4, "right");
const std::string C = Stroke(280, 270, 8);

// Pixels of a GDI colour, as stored in RGB565, in a rectangle of a screenshot.
int CountGdiColour(const Image& image, RECT r, COLORREF colour)
{
    return qmtest::CountColour(image, r, qmtest::Through565(colour));
}

// The log without its local time, which differs from run to run.
std::vector<std::string> LogWithoutTime(const Session& s)
{
    std::vector<std::string> lines = qmtest::SplitLines(s.log);
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Local Time:", 0) == 0; }),
        lines.end());
    return lines;
}

// "File" on the bar, the popup's "Save" row (when it is open), and the clicks that reach them.
// (Functions, not constants: the menus are measured once the program's globals exist.)
RECT FileItem()
{
    return qmtest::BarItemRect("File");
}
RECT FilePopupRow()
{
    return qmtest::MenuRowRect("File", "Save");
}
std::string OpenFileMenu()
{
    return qmtest::EditorScript().OpenFromBar(qmtest::FILE_ITEM).Text();
}
std::string ChooseSave()
{
    return qmtest::EditorScript().Choose("File", "Save").Text();
}

TEST(SaveKeyword, WithoutItTheEditorCannotSaveUndoOrAskAndItsLogStaysTheSame)
{
    const std::string level = Level(5000);
    // The same gestures with and without the keyword.
    const std::string script =
        START + A + Ctrl('S') + Ctrl('Z') + OpenFileMenu() + "screenshot file.png\n" + ChooseSave() + "answer no\n";
    Session plain = RunEditor("", script, level);
    EXPECT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(Count(plain.errors, "message box"), 0u) << plain.errors;
    EXPECT_EQ(Count(plain.errors, "window title"), 0u) << plain.errors;
    EXPECT_EQ(ReadAll(plain.Path("level.dat")), level) << "nothing was saved";
    EXPECT_EQ(Listing(plain.dir),
              (std::vector<std::string>{"file.png", "level.dat", "norvask.log", "session.txt", "stderr.txt"}))
        << "nothing but the log (and the script's screenshot) is written";
    Image grey = qmtest::ReadPng(plain.Path("file.png"));
    ASSERT_EQ(grey.width, 640);
    // The label "File" is 47 pixels of text: more than 5 in a colour says which.
    EXPECT_GT(CountGdiColour(grey, FileItem(), DARK_EDGE), 5) << "File is grey";
    EXPECT_EQ(CountGdiColour(grey, FileItem(), BLACK_COLOR), 0);
    EXPECT_EQ(CountGdiColour(grey, FilePopupRow(), FACE_COLOR), 0) << "and its menu never opens";

    Session saving = RunEditor("Save", script, level);
    EXPECT_EQ(saving.exitCode, 0) << saving.errors;
    Image enabled = qmtest::ReadPng(saving.Path("file.png"));
    ASSERT_EQ(enabled.width, 640);
    EXPECT_GT(CountGdiColour(enabled, FileItem(), BLACK_COLOR), 5) << "File is drawn like the other items";
    // The open popup's row is 80 x 16 of face or highlight but for its text (1 218
    // pixels); the terrain below a closed menu has none of either colour.
    EXPECT_GT(CountGdiColour(enabled, FilePopupRow(), FACE_COLOR)
                  + CountGdiColour(enabled, FilePopupRow(), MENU_HIGHLIGHT),
              100)
        << "and opens its menu";
    // The stroke, Ctrl+S, Ctrl+Z and File > Save each showed in the title.
    EXPECT_EQ(Count(saving.errors, TITLE_UNSAVED), 2u) << saving.errors;
    EXPECT_EQ(Count(saving.errors, TITLE_CLEAN), 2u) << saving.errors;
    EXPECT_EQ(Count(saving.errors, "message box"), 0u) << "saved: nothing to ask at exit";

    // The keyword adds nothing to the log: both are the specified lines.
    const std::vector<std::string> log = LogWithoutTime(plain);
    ASSERT_EQ(log.size(), 6u) << plain.log;
    EXPECT_EQ(log[0], "<--- Quenmoor World Editor --->");
    EXPECT_EQ(log[2], "Version:       NOT READY");
    EXPECT_EQ(log[3], "");
    EXPECT_EQ(log[4], "Display: 640x480x16 - HAL - Full Screen");
    EXPECT_EQ(log[5], "Log OK");
    EXPECT_EQ(LogWithoutTime(saving), log);
}

TEST(SaveKeyword, ASavedEditIsThereAfterARestartAndTheTailIsUntouched)
{
    const std::string level = Level(100000);
    const std::string shotAt = "move 320 330\nframes 3\nscreenshot shot.png\n";
    Session first = RunEditor(
        "Save", START + Stroke(560, 330, 100) + Stroke(300, 300, 40) + shotAt + OpenFileMenu() + ChooseSave(), level);
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(Count(first.errors, QUESTION), 0u) << "saved: nothing to ask at exit";
    EXPECT_EQ(LastTitle(first.errors), TITLE_CLEAN);
    const std::string saved = ReadAll(first.Path("level.dat"));
    ASSERT_EQ(saved.size(), level.size());
    EXPECT_EQ(saved.substr(GRID_BYTES), level.substr(GRID_BYTES)) << "the tail";
    EXPECT_NE(saved.substr(0, GRID_BYTES), level.substr(0, GRID_BYTES)) << "the edit";

    // Reopened, the ground is the one saved: the same picture, and saving it
    // again without an edit writes the same bytes.
    Session second = RunEditor("Save", "move 320 330\nframes 5\nscreenshot shot.png\n" + Ctrl('S'), saved);
    EXPECT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(ReadAll(second.Path("level.dat")), saved);
    Image before = qmtest::ReadPng(first.Path("shot.png")), after = qmtest::ReadPng(second.Path("shot.png"));
    ASSERT_EQ(after.width, 640);
    ASSERT_EQ(before.width, 640);
    int different = 0;
    for (int y = 40; y < 460; ++y)
        for (int x = 0; x < 640; ++x) different += before.Pixel(x, y) != after.Pixel(x, y);
    EXPECT_EQ(different, 0) << "the terrain below the bar and above the status line";
    qmtest::KeepForDocs(second.Path("shot.png"), "save-reopened.png");
}

TEST(SaveKeyword, UndoAndRedoByStrokeGiveBackTheExactHeights)
{
    const std::string level = Level(0);
    // Each session ends with Ctrl+S; the heights are those of the file.
    auto heights = [&](const std::string& gestures) {
        Session s = RunEditor("Save", START + gestures + Ctrl('S'), level);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        return ReadAll(s.Path("level.dat"));
    };
    const std::string ab = heights(A + B), abc = heights(A + B + C), ac = heights(A + C);
    ASSERT_NE(ab, level);
    ASSERT_NE(abc, ab);
    ASSERT_NE(ac, abc);
    const std::string z = Ctrl('Z'), y = Ctrl('Y'), shiftZ = Ctrl('Z', true);
    const struct {
        const char* what;
        std::string gestures;
        const std::string& expected;
    } cases[] = {
        {"one undo", A + B + C + z, ab},
        {"undo every stroke", A + B + C + z + z + z, level},
        {"more undos than strokes", A + B + C + z + z + z + z, level},
        {"undo all, redo two", A + B + C + z + z + z + y + y, ab},
        {"redo with Ctrl+Shift+Z and Ctrl+Y", A + B + C + z + z + shiftZ + y, abc},
        {"a new stroke after an undo drops the redo", A + B + z + C + y, ac},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(heights(c.gestures) == c.expected);
    }
}

TEST(SaveKeyword, EscapeAndTheCloseBoxAskBeforeUnsavedEditsAreLost)
{
    const std::string level = Level(3000);
    const struct {
        const char* what;
        std::string ending;
        bool readOnly;
        std::vector<const char*> answers; // the boxes, in order
        bool savedAtExit;
    } cases[] = {
        {"Escape, No", "answer no\nkeydown Escape\nkeyup Escape\nframes 2\n", false, {"No"}, false},
        {"Escape, Yes", "answer yes\nkeydown Escape\nkeyup Escape\nframes 2\n", false, {"Yes"}, true},
        // The screenshot is taken only if the editor is still running then.
        {"Escape, Cancel: the editor stays; then No",
         "answer cancel\nkeydown Escape\nkeyup Escape\nframes 2\nscreenshot stayed.png\nanswer no\n",
         false,
         {"Cancel", "No"},
         false},
        {"close box, Cancel, then close box, Yes",
         "answer cancel\nclose\nframes 2\nscreenshot stayed.png\nanswer yes\nclose\nframes 2\n",
         false,
         {"Cancel", "Yes"},
         true},
        {"Yes, but the save fails: the editor stays; then No",
         "answer yes\nkeydown Escape\nkeyup Escape\nframes 2\nscreenshot stayed.png\nanswer no\n",
         true,
         {"Yes", "OK", "No"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionOptions options;
        if (c.readOnly) options.readOnly.push_back("level.dat");
        Session s = RunEditor("Save", START + A + c.ending, level, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        std::string boxes;
        for (size_t at = s.errors.find("message box"); at != std::string::npos;
             at = s.errors.find("message box", at + 1))
            boxes +=
                s.errors.substr(s.errors.find("-> ", at) + 3, s.errors.find('\n', at) - s.errors.find("-> ", at) - 3)
                + " ";
        std::string expected;
        for (const char* a : c.answers) expected += std::string(a) + " ";
        EXPECT_EQ(boxes, expected) << s.errors;
        EXPECT_EQ(Count(s.errors, QUESTION), (size_t)std::count_if(c.answers.begin(), c.answers.end(),
                                                                   [](const char* a) { return strcmp(a, "OK") != 0; }));
        const std::string after = ReadAll(s.Path("level.dat"));
        EXPECT_EQ(after != level, c.savedAtExit);
        EXPECT_EQ(after.size(), level.size());
        EXPECT_EQ(std::filesystem::exists(s.Path("stayed.png")), c.answers.size() > 1)
            << "the editor went on after the box";
    }

    // Without unsaved edits nobody is asked, also after undoing back to the file.
    Session clean = RunEditor("Save", START + A + Ctrl('Z'), level);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(Count(clean.errors, "message box"), 0u) << clean.errors;
    EXPECT_EQ(LastTitle(clean.errors), TITLE_CLEAN);
    EXPECT_EQ(Count(clean.errors, TITLE_UNSAVED), 1u);
}

TEST(SaveKeyword, AFailedSaveSaysWhatAndWhyAndKeepsTheEdits)
{
    const std::string level = Level(70000);
    const struct {
        const char* what; // and how the failure comes about
        std::string fault;
        bool readOnly;
        const char* message;
    } cases[] = {
        {"read-only level.dat (no write permission bit, which the layer refuses to root too)", "", true,
         "level.dat was not saved: opening level.dat failed.\\nAccess is denied.\\nYour edits are kept.\""},
        {"level.dat held by another process (injected sharing violation)", "fail CreateFileA 0x80070020\n", false,
         "level.dat was not saved: opening level.dat failed.\\nAnother process is using the file.\\nYour edits are "
         "kept.\""},
        {"the disk fills up while the grid is written (injected)", "fail WriteFile 0x80070070\n", false,
         "level.dat was not saved: writing level.dat.*.tmp failed.\\nThe disk is full.\\nYour edits are kept.\""},
        // After the grid (injected): the tail read, the tail written, the
        // flush, the rename. The tail is two chunks long.
        {"the tail cannot be read", "fail ReadFile 0x8007001e skip 1\n", false,
         "level.dat was not saved: reading level.dat failed.\\nThe device could not read.\\nYour edits are kept.\""},
        {"the disk fills up while the tail is written", "fail WriteFile 0x80070070 skip 1\n", false,
         "level.dat was not saved: writing level.dat.*.tmp failed.\\nThe disk is full.\\nYour edits are kept.\""},
        {"the flush to the disk fails", "fail FlushFileBuffers 0x8007001d\n", false,
         "level.dat was not saved: writing level.dat.*.tmp failed.\\nThe device could not write.\\nYour edits are "
         "kept.\""},
        {"the rename is refused", "fail MoveFileExA 0x80070005\n", false,
         "level.dat was not saved: replacing level.dat failed.\\nAccess is denied.\\nYour edits are kept.\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionOptions options;
        if (c.readOnly) options.readOnly.push_back("level.dat");
        Session s = RunEditor("Save", START + A + c.fault + Ctrl('S') + "answer no\n", level, options);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_TRUE(HasWithRandomName(s.errors, std::string("\"") + c.message)) << s.errors;
        EXPECT_EQ(LastTitle(s.errors), TITLE_UNSAVED) << "the edits stay unsaved";
        EXPECT_EQ(Count(s.errors, QUESTION), 1u) << "and are asked about at exit";
        EXPECT_EQ(ReadAll(s.Path("level.dat")), level);
        EXPECT_EQ(Listing(s.dir), (std::vector<std::string>{"level.dat", "norvask.log", "session.txt", "stderr.txt"}))
            << "no temporary file is left";
    }
}

} // namespace
