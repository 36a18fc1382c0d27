// script_test.cpp -- the headless host's session script, through a small Win32 program
#include "script_fixture.h"

#include "common/rgb565.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST_F(ScriptTest, FramesAdvanceTheClockAndInputArrivesInClientCoordinates)
{
    Outcome run = Session("step 20\nframes 3\nmove 10 20 # the cursor\npress left\nrelease left\nwheel -1\n"
                          "keydown Escape\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto ticks = FrameTicks(run);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[1] - ticks[0], 20u);
    EXPECT_EQ(ticks[2] - ticks[1], 20u);
    EXPECT_TRUE(run.Has("MOUSEMOVE 10 20\nLBUTTONDOWN 10 20\nLBUTTONUP\n")) << run.out;
    EXPECT_TRUE(run.Has("MOUSEWHEEL -120"));
    EXPECT_TRUE(run.Has("KEYDOWN 27\nCLOSE\nACTIVATE 0 0\nKILLFOCUS\nDESTROY\nexit 0")) << run.out;
    // Exactly three frames were let through before the input.
    EXPECT_EQ(run.out.find("frame 4 "), std::string::npos) << run.out;
}

TEST_F(ScriptTest, ClockCommandLetsTheTickCountWrap)
{
    Outcome run = Session("clock 4294967290\nstep 4\nframes 3\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto ticks = FrameTicks(run);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 4294967290u);
    EXPECT_EQ(ticks[1], 4294967294u);
    EXPECT_EQ(ticks[2], 2u);
}

TEST_F(ScriptTest, InactiveProgramStillLetsFramesPass)
{
    // Blurred, the program waits instead of drawing; the script must go on
    // and the waits count as frames of the clock.
    Outcome run = Session("frames 1\nblur\nframes 5\nfocus\nframes 1\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto ticks = FrameTicks(run);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[1] - ticks[0], 16u * 6);
    EXPECT_TRUE(run.Has("ACTIVATE 0 0\nKILLFOCUS\n"));
    EXPECT_TRUE(run.Has("ACTIVATE 1 0\nSETFOCUS\nframe 2 "));
}

TEST_F(ScriptTest, FramesThatNeverPresentDoNotHangTheScript)
{
    Outcome run = Session("frames 2\nkeydown Escape\n", "blind");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("KEYDOWN 27\n"));
    auto ticks = FrameTicks(run);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back() - ticks.front(), 32u); // two frames of clock went by
}

TEST_F(ScriptTest, MinimiseAndRestoreSendTheSystemCommands)
{
    Outcome run = Session("frames 1\nminimize\nframes 2\nrestore\nframes 1\nclose\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("SYSCOMMAND 0xf020\nACTIVATE 0 1\nKILLFOCUS\n")) << run.out;
    EXPECT_TRUE(run.Has("SYSCOMMAND 0xf120\nACTIVATE 1 1\nSETFOCUS\n")) << run.out;
    EXPECT_TRUE(run.Has("SYSCOMMAND 0xf060\nCLOSE\n")) << run.out;
}

TEST_F(ScriptTest, AnswersFailuresAndScreenshots)
{
    std::ofstream(folder + "/probe.dat") << "x";
    Outcome run = Session("answer yes\nkeydown 77\nkeyup 77\nkeydown 77\nfail CreateFileA 0x80070020\nkeydown 70\n"
                          "frames 2\nscreenshot shot.png\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The first box takes the scripted answer, the second its default (No).
    EXPECT_TRUE(run.Has("answer 6\n")) << run.out;
    EXPECT_TRUE(run.Has("answer 7\n")) << run.out;
    EXPECT_NE(run.err.find("\"Probe\": \"Probe?\" -> Yes"), std::string::npos) << run.err;
    EXPECT_TRUE(run.Has("open failed 32\n"));

    // The screenshot is the last presented picture: 320 x 240, every pixel
    // the number of the last frame before it as an RGB565 value.
    const std::string shot = folder + "/shot.png";
    EXPECT_TRUE(qmtest::IsRgb8Png(shot));
    const qmtest::Image image = qmtest::ReadPng(shot);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    const uint16_t pixel = static_cast<uint16_t>(FrameTicks(run).size()); // no frame after the screenshot
    for (POINT p : {POINT{0, 0}, POINT{319, 239}}) EXPECT_EQ(image.Pixel(p.x, p.y), w32::PixelToColorref(pixel));
}

TEST_F(ScriptTest, EscapeAndTheCloseBoxInABoxWithoutCancelDoNothingAndTheBoxStays)
{
    // The probe's box is Yes/No with No as the default: Escape and the close
    // box do nothing there, so the box stays up and takes the next gesture
    // (none scripted: Return, its default).
    Outcome run = Session("answer escape\nkeydown 77\nkeyup 77\nanswer close\nkeydown 77\nkeyup 77\n"
                          "answer yes\nkeydown 77\nkeyup 77\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("\"Probe?\" -> Escape does nothing in this box\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"Probe?\" -> the close box does nothing in this box\n"), std::string::npos) << run.err;
    std::string answers;
    for (size_t at = run.out.find("answer "); at != std::string::npos; at = run.out.find("answer ", at + 1))
        answers += run.out.substr(at, run.out.find('\n', at) - at + 1);
    EXPECT_EQ(answers, "answer 7\nanswer 7\nanswer 6\n") << run.out;
}

TEST_F(ScriptTest, TermAndHupEndTheSessionAsOnWindows)
{
    const struct {
        const char* what;
        const char* script;
        const char* args;
        const char* messages; // what the window heard, in order
        int exitCode;
    } cases[] = {
        // The window stays after WM_ENDSESSION: the process ends as the
        // session does, by the signal itself.
        {"SIGTERM, the window stays", "frames 2\nsignal TERM\nframes 2\n", "win",
         "QUERYENDSESSION 0x1\nENDSESSION 1 0x1\n", 128 + 15},
        {"SIGHUP is a logoff", "frames 2\nsignal HUP\nframes 2\n", "win",
         "QUERYENDSESSION 0x80000000\nENDSESSION 1 0x80000000\n", 128 + 1},
        // The program ends by itself: its loop runs to its end.
        {"the program leaves", "frames 2\nsignal TERM\nframes 2\n", "leave",
         "QUERYENDSESSION 0x1\nENDSESSION 1 0x1\nACTIVATE 0 0\nKILLFOCUS\nDESTROY\nexit 0\n", 0},
        // The program refuses: the session goes on and the script ends it.
        {"the program refuses", "frames 2\nsignal TERM\nframes 2\n", "refuse",
         "QUERYENDSESSION 0x1\nENDSESSION 0 0x1\nframe ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = Session(c.script, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(run.Has(c.messages)) << run.out;
    }
    EXPECT_NE(Session("signal KILL\n").err.find("session.txt:1: 'signal' wants TERM or HUP"), std::string::npos);
}

TEST_F(ScriptTest, ScriptEndSendsEscape)
{
    Outcome run = Session("frames 2\n", "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("KEYDOWN 27\n"));
    EXPECT_TRUE(run.Has("exit 0"));
}

TEST_F(ScriptTest, ErrorsNameTheLineAndStopTheProgram)
{
    struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\n\n# fine\nframes x\n", "session.txt:4: 'frames' wants one non-negative number"},
        {"jump 3\n", "session.txt:1: unknown command 'jump'"},
        {"press thumb\n", "session.txt:1: 'press' wants left, right or middle"},
        {"keydown F13\n", "session.txt:1: 'keydown' wants"},
        {"answer yes maybe\n", "session.txt:1: 'answer' wants one or more of yes, no, ok, cancel"},
        {"frames 1\nLose now\n", "session.txt:2: 'Lose' takes no arguments"}, // the layer's own command
        {"frames 1\nscreenshot /no/such/dir/x.png\n", "session.txt:2: cannot write the screenshot"},
    };
    for (const auto& c : cases) {
        Outcome run = Session(c.script);
        EXPECT_EQ(run.exitCode, 2) << c.script << run.err; // a bad script is a bad setting
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.script << run.err;
    }
}

TEST_F(ScriptTest, AnUnknownPresentWayStopsTheProgramBeforeItStarts)
{
    Outcome run = Session("", "", "-u DISPLAY -u WAYLAND_DISPLAY W32_HOST=sdl W32_PRESENT=opengl");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("W32_PRESENT must be auto, surface or texture, not 'opengl'"), std::string::npos) << run.err;
}

TEST_F(ScriptTest, ABadScaleStopsTheProgramBeforeItStarts)
{
    // Refused before any display is looked for, as the other settings are.
    for (const std::string bad : {"0", "17", "2x", "-2", "1.5", "big"}) {
        Outcome run = Session("", "", "-u DISPLAY -u WAYLAND_DISPLAY W32_HOST=sdl W32_SCALE=" + bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("W32_SCALE must be auto or a whole number from 1 to 16, not '" + bad + "'"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(ScriptTest, WithoutADisplayTheWindowCannotBeCreated)
{
    Outcome run = Session("", "", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER W32_HOST=sdl");
    EXPECT_EQ(run.exitCode, 255); // WinMain's -1
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

} // namespace
