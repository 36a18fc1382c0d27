// input_sessions_test.cpp -- gestures that used to leave the editor thinking a key or a button
// was still held, or that lost or misused a click, played on the real program
//
// Each session runs the editor on the headless host with a hilly level and
// compares screenshots: with nothing held, frames that follow each other show
// the same picture (the camera stands, the ground does not change).
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "draw/display.h"
#include "tests/support/display_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/session.h"

namespace {

using qmtest::CountDifferent;
using qmtest::Image;
using qmtest::ItemCentre;
using qmtest::OPTIONS_ITEM;
using qmtest::Session;
using qmtest::VIEW_ITEM;
using Script = qmtest::EditorScript;

// Everything above the status line, whose figures change every frame.
const RECT ABOVE_STATUS = {0, 0, 640, 460};

// The brush window as View -> Brush shows it on 640 x 480: at (282, 207), its
// close button at (345, 214), the size slider at (287, 232), 65 wide.
const POINT CLOSE_BUTTON = {348, 217};
const int SIZE_SLIDER_LEFT = 287, SIZE_SLIDER_Y = 239;

Session RunEditor(const Script& script, const std::string& arguments = "",
                  const std::string& level = qmtest::HillyLevel())
{
    qmtest::SessionOptions options;
    if (!level.empty()) options.files.push_back({"level.dat", level});
    Session s = qmtest::RunSession(arguments, script.Text(), options);
    EXPECT_FALSE(s.timedOut);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    return s;
}

Image Shot(const Session& s, const std::string& file)
{
    Image image = qmtest::ReadPng(s.Path(file));
    EXPECT_EQ(image.width, 640) << file;
    EXPECT_EQ(image.height, 480) << file;
    return image;
}

// Pixels that differ between two screenshots of one session. The checks on it tell
// "still" from "moved": still is 0, since nothing draws differently frame to frame
// while everything is released; moved is a floor well below what the gesture changes
// (a popup opening covers thousands of pixels, a raised patch or a slider's thumb
// hundreds), so that it says the gesture took effect, not how it looks.
int Changed(const Session& s, const std::string& a, const std::string& b, RECT where = ABOVE_STATUS)
{
    return CountDifferent(Shot(s, a), Shot(s, b), where);
}

// Lets time pass with the cursor resting on the terrain and nothing held:
// "still-a.png" and, 30 frames later, "still-b.png". Then, as a control, a
// press held there for 8 frames: "control.png".
Script& RestOnTerrain(Script& script)
{
    script.Move(320, 300).Frames(2).Shot("still-a.png").Frames(30).Shot("still-b.png");
    return script.Press().Frames(8).Shot("control.png").Release().Frames(1);
}

// The picture stood still while nothing was held, and the editor was not
// merely deaf or frozen: the press that followed did raise the ground.
void ExpectStillThenLive(const Session& s)
{
    EXPECT_EQ(Changed(s, "still-a.png", "still-b.png"), 0);
    EXPECT_GT(Changed(s, "still-b.png", "control.png"), 50) << "the control press changed nothing";
}

Script& ShowBrushWindow(Script& script)
{
    return script.OpenFromBar(VIEW_ITEM).Choose("View", "Brush").Frames(1);
}

} // namespace

// A key released while another control holds the focus is not heard by the
// terrain; it must not fly on with the key it last saw.
TEST(InputSessions, KeyReleasedOverAnotherControlStopsTheCamera)
{
    struct Case {
        const char* name;
        bool brushWindow;
        POINT other; // where the key's release finds the focus
    };
    for (const Case& c : {Case{"the menu bar", false, ItemCentre(VIEW_ITEM)},
                          Case{"a slider", true, POINT{SIZE_SLIDER_LEFT + 22, SIZE_SLIDER_Y}}}) {
        SCOPED_TRACE(c.name);
        Script script = Script::Start();
        if (c.brushWindow) ShowBrushWindow(script);
        script.Click({320, 300}).Shot("before.png").Line("keydown Up").Frames(5).Shot("flying.png");
        script.Move(c.other).Press().Release().Line("keyup Up").Frames(2);
        Session s = RunEditor(RestOnTerrain(script));
        EXPECT_GT(Changed(s, "before.png", "flying.png"), 10000); // Up did fly
        ExpectStillThenLive(s);
    }
}

// Left pressed on the terrain, right pressed on the bar (which takes the
// focus), both released: nothing is held any more.
TEST(InputSessions, ButtonsReleasedAfterTheFocusMovedLeaveTheGroundAlone)
{
    Script script = Script::Start();
    script.Move(320, 300).Press("left").Frames(3).Move(ItemCentre(OPTIONS_ITEM)).Press("right");
    script.Release("left").Release("right").Frames(1);
    Session s = RunEditor(RestOnTerrain(script));
    ExpectStillThenLive(s);
}

// In a window, a press on the terrain released outside the window: the
// program holds the mouse from the press on, so it hears the release.
TEST(InputSessions, PressReleasedOutsideTheWindowEndsTheEdit)
{
    Script script = Script::Start();
    script.Move(320, 300).Frames(1).Shot("before.png").Press().Frames(3).Shot("pressed.png");
    script.Move(-40, 300).Frames(1).Release().Frames(1);
    Session s = RunEditor(RestOnTerrain(script), "win");
    EXPECT_GT(Changed(s, "before.png", "pressed.png"), 50); // the press did raise the ground
    ExpectStillThenLive(s);
}

// A second click soon after the first arrives as a double click, which is a
// press like any other.
TEST(InputSessions, QuickSecondClickIsAPress)
{
    // On the terrain: the second press raises the ground as the first did.
    Script terrain = Script::Start();
    terrain.Move(320, 300).Press().Frames(1).Release().Frames(1).Shot("after-first.png");
    terrain.Press().Frames(8).Release().Frames(1).Shot("after-second.png");
    Session s = RunEditor(terrain);
    EXPECT_GT(Changed(s, "after-first.png", "after-second.png"), 50);

    // On the brush window's close button, after a press there that was taken
    // back (released elsewhere): the second click closes the window.
    Script close = Script::Start();
    ShowBrushWindow(close).Move(320, 400).Frames(1).Shot("open.png");
    close.Move(CLOSE_BUTTON).Press().Move(320, 400).Release().Move(CLOSE_BUTTON).Press().Release();
    close.Move(320, 400).Frames(2).Shot("clicked.png");
    Session c = RunEditor(close);
    const RECT window = {282, 207, 358, 273};
    EXPECT_GT(Changed(c, "open.png", "clicked.png", window), 2000); // the window is gone
}

// A drag of a slider that ends without its release (the application lost the
// focus meanwhile) leaves the slider where the brush is: size 2.
TEST(InputSessions, SliderDragCutShortShowsTheSizeInEffect)
{
    Script script = Script::Start();
    ShowBrushWindow(script).Move(320, 400).Frames(2).Shot("size2.png");
    script.Move(SIZE_SLIDER_LEFT + 13, SIZE_SLIDER_Y).Press().Frames(1).Move(SIZE_SLIDER_LEFT + 58, SIZE_SLIDER_Y);
    script.Frames(2).Shot("dragging.png").Line("blur").Frames(2).Line("focus").Frames(1).Release();
    script.Move(320, 400).Frames(2).Shot("after.png");
    Session s = RunEditor(script);
    const RECT slider = {SIZE_SLIDER_LEFT, SIZE_SLIDER_Y - 7, SIZE_SLIDER_LEFT + 65, SIZE_SLIDER_Y + 8};
    EXPECT_GT(Changed(s, "size2.png", "dragging.png", slider), 20); // the thumb followed the drag
    // Thumb and brush outline as before the drag.
    EXPECT_EQ(Changed(s, "size2.png", "after.png"), 0);
}

// Clicks as quick as a tap, and the click that brings the inactive window to
// the front, are clicks like the others.
TEST(InputSessions, TapsAndTheActivatingClickCount)
{
    const RECT viewPopup = qmtest::PopupFrameRect("View");
    const RECT slider = {SIZE_SLIDER_LEFT, SIZE_SLIDER_Y - 7, SIZE_SLIDER_LEFT + 65, SIZE_SLIDER_Y + 8};
    struct Case {
        const char* name;
        bool brushWindow;
        const char* before; // script lines ahead of the click
        POINT at;
        RECT changes;
        int atLeast; // pixels that change there
        bool popup;
    };
    const Case cases[] = {
        {"a tap on View", false, "", ItemCentre(VIEW_ITEM), viewPopup, 1000, true},
        {"a tap on View of the inactive window", false, "blur\nframes 2\n", ItemCentre(VIEW_ITEM), viewPopup, 1000,
         true},
        {"a click on View of the inactive window", false, "blur\nframes 2\n", ItemCentre(VIEW_ITEM), viewPopup, 1000,
         true},
        {"a tap on the size slider", true, "", POINT{SIZE_SLIDER_LEFT + 58, SIZE_SLIDER_Y}, slider, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = Script::Start();
        if (c.brushWindow) ShowBrushWindow(script);
        script.Move(c.at).Frames(2).Shot("before.png").Line(c.before);
        script.Press();
        if (strstr(c.name, "a click")) script.Frames(3);
        script.Release().Frames(2).Shot("after.png");
        Session s = RunEditor(script);
        EXPECT_GT(Changed(s, "before.png", "after.png", c.changes), c.atLeast);
        if (c.popup) {
            EXPECT_TRUE(qmtest::PopupOpen(Shot(s, "after.png"), VIEW_ITEM));
        }
    }
}

// A press on the terrain while a popup is open closes the popup and does
// nothing else: the ground under the cursor stays as it was.
TEST(InputSessions, PressThatClosesAMenuEditsNothing)
{
    Script script = Script::Start();
    script.OpenFromBar(VIEW_ITEM).Move(320, 300).Frames(2).Shot("menu-open.png");
    script.Press().Frames(5).Release().Frames(2).Shot("menu-closed.png");
    // Half a second later, so that the next press is no double click.
    script.Frames(32).Press().Frames(5).Release().Frames(2).Shot("edited.png");
    Session s = RunEditor(script);
    EXPECT_TRUE(qmtest::PopupOpen(Shot(s, "menu-open.png"), VIEW_ITEM));
    EXPECT_FALSE(qmtest::PopupOpen(Shot(s, "menu-closed.png"), VIEW_ITEM));
    const RECT terrain = {0, 140, 640, 460}; // below the popup
    EXPECT_EQ(Changed(s, "menu-open.png", "menu-closed.png", terrain), 0);
    EXPECT_GT(Changed(s, "menu-closed.png", "edited.png", terrain), 50); // the next press edits
}

// With the pointer outside the window, and the button long released, the
// view stands and the brush edits nothing.
TEST(InputSessions, PointerOutsideTheWindowMovesNothing)
{
    for (int x : {-30, 660}) {
        SCOPED_TRACE(x);
        Script script = Script::Start();
        script.Move(320, 420).Press().Frames(7).Release().Move(x, 240).Frames(2).Shot("out-a.png");
        script.Frames(30).Shot("out-b.png");
        // The control: back on the terrain, but with the button held, the ground rises.
        script.Move(320, 420).Frames(2).Shot("back.png").Press().Frames(8).Shot("control.png").Release();
        Session s = RunEditor(script, "win");
        EXPECT_EQ(Changed(s, "out-a.png", "out-b.png"), 0);
        EXPECT_GT(Changed(s, "back.png", "control.png"), 50) << "the control press changed nothing";
    }
}

// When the tick count has passed 2^31 ms at the first frame, the first status
// line shows the whole time since the system started, as an unsigned number.
TEST(InputSessions, FirstStatusLineShowsTheWholeTimeSinceStart)
{
    // No level: flat water, so that nothing but the status line is yellow.
    Session s = RunEditor(Script().Line("clock 4294967295").Frames(1).Shot("first.png"), "", "");
    Image shot = Shot(s, "first.png");

    // The same text drawn in-process with the font a surface's device context comes with.
    const char* expected = "HAL - 640x480x16 - 0.000 fps - 4294967295 ms";
    const COLORREF yellow = qmtest::Through565(0x00FFFF);
    ASSERT_EQ(qmtest::OpenTestDisplay(640, 480), 0);
    DDBLTFX fill = {};
    fill.dwSize = sizeof fill;
    DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
    HDC dc;
    ASSERT_EQ(DDSBackBuffer->GetDC(&dc), DD_OK);
    SIZE size = {0, 0};
    GetTextExtentPointA(dc, expected, (int)strlen(expected), &size);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x00FFFF);
    TextOutA(dc, 1, 480 - size.cy - 1, expected, (int)strlen(expected));
    DDSBackBuffer->ReleaseDC(dc);
    int drawn = 0, mismatched = 0;
    for (int y = 480 - size.cy - 1; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool want = qmtest::BackBufferPixel(x, y) == yellow;
            drawn += want;
            mismatched += want != (shot.Pixel(x, y) == yellow);
        }
    qmtest::CloseTestDisplay();
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(mismatched, 0);
}
