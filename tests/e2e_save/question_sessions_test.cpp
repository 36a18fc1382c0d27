// question_sessions_test.cpp -- the `Save` keyword's question in sessions: the box dismissed, the fatal paths, keys at odd moments
//
// Every session runs at 640 x 480 on the headless host, as save_sessions_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/editor_session.h"
#include "tests/support/save_script.h"
#include "tests/support/session.h"

namespace {

using namespace qmtest;

// The one stroke each session makes after START, so that, unless a case undoes it, the editor
// holds unsaved edits when its ending runs.
const std::string A = Stroke(300, 300, 6);
// The file beside level.dat that keeps unsaved edits for the next start; each case checks whether
// it is left behind.
const std::string JOURNAL = ".level.dat.journal";

TEST(SaveQuestion, EscapeOrTheCloseBoxInTheQuestionIsCancelAndReturnIsYes)
{
    const std::string level = Level(2000);
    const struct {
        const char* what;
        std::string ending;
        // Each answer is followed by one space, as BoxAnswers joins them.
        const char* boxes; // the answers, in order
        // stayed is read from stayed.png, which the script writes only if the editor is still
        // running after the box.
        bool stayed, saved;
    } cases[] = {
        {"Escape in the box",
         "answer escape\nkeydown Escape\nkeyup Escape\nframes 2\nscreenshot stayed.png\nanswer no\n",
         "Cancel (Escape) No ", true, false},
        {"the box's close box", "answer close\nclose\nframes 2\nscreenshot stayed.png\nanswer no\n",
         "Cancel (the close box) No ", true, false},
        {"Return", "answer return\nkeydown Escape\nkeyup Escape\nframes 2\nscreenshot stayed.png\n", "Yes ", false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each ending first tells the harness how to answer the next box, then presses the key or
        // close box that raises the question.
        Session s = RunEditor("Save", START + A + c.ending, level);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_EQ(BoxAnswers(s.errors), c.boxes) << s.errors;
        EXPECT_EQ(std::filesystem::exists(s.Path("stayed.png")), c.stayed) << "the editor went on after the box";
        // Any change in the file's bytes counts as saved; Cancel followed by No must leave them as
        // they were.
        EXPECT_EQ(ReadAll(s.Path("level.dat")) != level, c.saved);
        // Whether the user cancels, refuses or saves, the journal must be gone at the end.
        EXPECT_FALSE(std::filesystem::exists(s.Path(JOURNAL))) << "the user decided: nothing to recover";
    }
}

TEST(SaveQuestion, TheFatalPathsAskAboutUnsavedEditsBeforeTheProgramEnds)
{
    const std::string level = Level(2000);
    // Arms a failure of the next Blt, then runs enough frames for the failing frame to come.
    const std::string frameFails = "fail Blt 0x80004005\nframes 3\n";
    // Minimises the editor, arms a failing device creation, then restores it, so the restore finds
    // no display.
    const std::string restoreFails = "minimize\nframes 2\nfail CreateDevice 0x88760082\nrestore\nframes 3\n";
    const struct {
        const char* what;
        // The keywords on the command line; the cases without Save show that the question after
        // the failure belongs to that keyword.
        const char* arguments;
        std::string script;
        // The first answer goes to the failure's box, the second to the save question; without
        // unsaved edits or without the keyword the second is never used.
        const char* boxes;
        const char* logLine; // the failure report that must be in the log
        bool saved, journal;
    } cases[] = {
        {"a failing frame, Yes", "Save", START + A + "answer ok yes\n" + frameFails, "OK Yes ",
         "UpdateFrame FAILED: 0x80004005 - (norvask, 84)", true, false},
        {"a failing frame, No", "Save", START + A + "answer ok no\n" + frameFails, "OK No ",
         "UpdateFrame FAILED: 0x80004005 - (norvask, 84)", false, false},
        {"a failing frame without unsaved edits", "Save", START + A + Ctrl('Z') + "answer ok\n" + frameFails, "OK ",
         "UpdateFrame FAILED: 0x80004005 - (norvask, 84)", false, false},
        {"a failing frame without the keyword", "", START + A + "answer ok yes\n" + frameFails, "OK ",
         "UpdateFrame FAILED: 0x80004005 - (norvask, 84)", false, false},
        {"no display after a restore, No, then Yes", "Save win", START + A + "answer no yes\n" + restoreFails,
         "No Yes ", "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)", true, false},
        {"no display after a restore, No, then No", "Save win", START + A + "answer no no\n" + restoreFails, "No No ",
         "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)", false, false},
        {"no display after a restore without the keyword", "win", START + A + "answer no yes\n" + restoreFails, "No ",
         "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = RunEditor(c.arguments, c.script, level);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_EQ(BoxAnswers(s.errors), c.boxes) << s.errors;
        // The failure report must be somewhere in the log, and the log must still end with "Log
        // OK".
        const std::vector<std::string> body = LogBody(s);
        EXPECT_NE(std::find(body.begin(), body.end(), c.logLine), body.end()) << s.log;
        // body.back() on an empty vector would be undefined, so the test stops here first.
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(body.back(), "Log OK") << "ended in order";
        EXPECT_EQ(ReadAll(s.Path("level.dat")) != level, c.saved);
        // None of these cases leaves a journal: every question gets an answer before the program
        // ends.
        EXPECT_EQ(std::filesystem::exists(s.Path(JOURNAL)), c.journal);
    }
}

TEST(SaveQuestion, AFrameThatFailsOnThePaintPathInsideAnotherBoxEndsTheProgramAndKeepsTheEdits)
{
    // Inactive (another application has the focus), the editor draws only
    // for WM_PAINT. Closing it asks; Yes fails to save (the rename is refused);
    // the failure's box deactivates the window and its loop paints it: that
    // frame fails, and "Fatal Error" comes from inside the failure's box.
    // The question is under way, so it is not asked again; the edits stay
    // in the journal for the next start.
    const std::string level = Level(2000);
    // blur takes the focus away, so the next frame comes from painting; the two armed faults break
    // that frame and the rename, and the answers go to the question, the save failure's box and
    // the fatal box.
    Session s = RunEditor(
        "Save",
        START + A + "blur\nfail Blt 0x80004005\nfail MoveFileExA 0x80070005\nanswer yes ok ok\nclose\nframes 3\n",
        level);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    // QUESTION counted once shows the fatal path did not ask a second time.
    EXPECT_EQ(Count(s.errors, QUESTION), 1u) << s.errors;
    EXPECT_NE(s.errors.find("\"Fatal Error\" -> OK"), std::string::npos) << s.errors;
    const std::vector<std::string> body = LogBody(s);
    // The report names the paint path, 159, not the frame loop's 84 seen in the previous test.
    EXPECT_NE(std::find(body.begin(), body.end(), "UpdateFrame FAILED: 0x80004005 - (norvask, 159)"), body.end())
        << s.log;
    EXPECT_EQ(body.back(), "Log OK");
    // The rename was refused, so level.dat keeps the bytes it was given.
    EXPECT_EQ(ReadAll(s.Path("level.dat")), level);
    EXPECT_TRUE(std::filesystem::exists(s.Path(JOURNAL))) << "the unsaved stroke waits for the next start";
}

TEST(SaveQuestion, CtrlZWithTheButtonStillHeldTakesBackThePressSoFar)
{
    const std::string level = Level(0);
    // Holds the left button for six frames, so the brush raises the ground while the button is
    // still down.
    const std::string press = "move 300 300\nframes 2\npress left\nframes 6\n";
    // Keys without frames between them: the brush does not run meanwhile.
    const std::string ctrlZ = "keydown 17\nkeydown 90\nkeyup 90\nkeyup 17\n";
    // plain releases normally; undone presses Ctrl+Z before the release; redone adds Ctrl+Y after
    // it; all three save with Ctrl+S.
    Session plain = RunEditor("Save", START + press + "release left\nframes 2\n" + Ctrl('S'), level);
    Session undone = RunEditor("Save", START + press + ctrlZ + "release left\nframes 2\n" + Ctrl('S'), level);
    Session redone =
        RunEditor("Save", START + press + ctrlZ + "release left\nframes 2\n" + Ctrl('Y') + Ctrl('S'), level);
    for (const Session* s : {&plain, &undone, &redone}) EXPECT_EQ(s->exitCode, 0) << s->errors;
    ASSERT_NE(ReadAll(plain.Path("level.dat")), level) << "the press raised the ground";
    // Ground raised before the key is taken back, and the release afterwards raises none.
    EXPECT_EQ(ReadAll(undone.Path("level.dat")), level) << "undone up to the key, and nothing after it";
    // Undoing to the file's own heights leaves the title without the unsaved mark.
    EXPECT_NE(LastTitle(undone.errors), TITLE_UNSAVED) << "nothing was left unsaved";
    // Ctrl+Y gives back exactly plain's heights, so the press up to Ctrl+Z was kept as a single
    // undo step.
    EXPECT_EQ(ReadAll(redone.Path("level.dat")), ReadAll(plain.Path("level.dat"))) << "the press so far is one stroke";
}

TEST(SaveQuestion, CtrlSSavesWhileAMenuOrASliderHasTheFocus)
{
    const std::string level = Level(0);
    // The centre of the View item on the bar; openView clicks it and leaves its popup open.
    const POINT view = ItemCentre(VIEW_ITEM);
    const std::string openView = "move " + std::to_string(view.x) + " " + std::to_string(view.y)
                                 + "\npress left\nframes 2\nrelease left\nframes 1\n";
    // View > Brush shows the brush window centred at (282, 207); its size
    // slider lies 5, 25 into it.
    const POINT brush = RowPoint("View", "Brush");
    // Opens View, clicks its Brush row to show the brush window, which closes the menu, then
    // clicks inside the size slider to give it the focus.
    const std::string focusSlider = openView + "move " + std::to_string(brush.x) + " " + std::to_string(brush.y)
                                    + "\npress left\nframes 1\nrelease left\nframes 2\n"
                                    + "move 290 237\npress left\nframes 1\nrelease left\nframes 1\n";
    const struct {
        const char* what;
        std::string focus;
        bool menuOpen;
    } cases[] = {{"the View menu", openView, true}, {"the brush size slider", focusSlider, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screenshot after Ctrl+S shows whether the focus was left where the case put it.
        Session s = RunEditor("Save", START + A + c.focus + Ctrl('S') + "screenshot shot.png\n", level);
        EXPECT_EQ(s.exitCode, 0) << s.errors;
        EXPECT_NE(ReadAll(s.Path("level.dat")), level) << "saved";
        // The clean title shows the save went through and cleared the unsaved mark.
        EXPECT_EQ(LastTitle(s.errors), TITLE_CLEAN);
        // The View popup is still drawn only in the menu case; in the slider case it had already
        // closed.
        EXPECT_EQ(PopupOpen(ReadPng(s.Path("shot.png")), VIEW_ITEM), c.menuOpen) << "the focus stayed where it was";
    }
}

} // namespace
