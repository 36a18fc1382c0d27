// sessions_test.cpp -- the real editor on the headless host: start-up, log, display modes, failures
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qmtest::Image;
using qmtest::ReadPng;
using qmtest::RunSession;
using qmtest::Session;
using qmtest::SplitLines;
using Lines = std::vector<std::string>;

// True when `text` has the shape of `pattern`: 'A' an upper-case letter, 'a' a
// lower-case one, '9' a digit, '?' a digit or a space; anything else itself.
bool Shaped(const std::string& text, const std::string& pattern)
{
    // The lengths must match first, because the loop below compares text and pattern position by
    // position and never checks bounds beyond the pattern.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Each pattern character picks a class of allowed characters, and any character without a
        // class must appear literally. For example, "Aaa" accepts "Mar" but not "MAR".
        switch (pattern[i]) {
        case 'A':
            if (c < 'A' || c > 'Z') return false;
            break;
        case 'a':
            if (c < 'a' || c > 'z') return false;
            break;
        case '9':
            if (c < '0' || c > '9') return false;
            break;
        // The standard __DATE__ pads a one-digit day with a space, so "?9" accepts both " 7" and
        // "17" but rejects "7 ".
        case '?':
            if (c != ' ' && (c < '0' || c > '9')) return false;
            break;
        default:
            if (c != pattern[i]) return false;
        }
    }
    return true;
}

struct timespec Now()
{
    // This is the wall clock, not a monotonic one, because the log's local time is read from the
    // same clock; only whole seconds are compared later.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The header lines every log begins with; the build time varies, and the
// local time is the clock's date and time at some second of the run, as the
// C library writes it for this zone.
void ExpectHeader(const Lines& lines, const struct timespec& start, const struct timespec& end)
{
    // A failure here stops the function, so the fixed indexes 0 to 4 below never read past a short
    // log.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "<--- Quenmoor World Editor --->");
    EXPECT_TRUE(Shaped(lines[1], "Compilation:   Aaa ?9 9999, 99:99:99")) << lines[1];
    EXPECT_EQ(lines[2], "Version:       NOT READY");
    Lines during;
    // Every second from the start to the end of the run is formatted the way the log writes it,
    // bounds included. A run from second 100 to second 102 gives three candidates, and the logged
    // time must equal one of them.
    for (time_t second = start.tv_sec; second <= end.tv_sec; ++second) {
        struct tm local;
        localtime_r(&second, &local);
        char text[64];
        strftime(text, sizeof text, "Local Time:    %d/%m/%Y %H:%M:%S", &local);
        during.push_back(text);
    }
    EXPECT_NE(std::find(during.begin(), during.end(), lines[3]), during.end())
        << lines[3] << " is not a time of the run, " << during.front() << " to " << during.back();
    // A blank fifth line closes the header, which is why Body drops exactly five lines.
    EXPECT_EQ(lines[4], "");
}

// The lines after the header.
Lines Body(const Session& s)
{
    Lines lines = SplitLines(s.log);
    // A log shorter than the header is returned whole, so that the failure message still shows
    // what was written.
    if (lines.size() < 5) return lines;
    return Lines(lines.begin() + 5, lines.end());
}

std::string Describe(const Session& s)
{
    // Used only as the text streamed into failing expectations: the exit code, a timeout, the
    // whole log and standard error.
    return "exit " + std::to_string(s.exitCode) + (s.timedOut ? " (timed out)" : "") + "\nlog:\n" + s.log
           + "\nstderr:\n" + s.errors;
}

// Where the pure yellow pixels of the status line text lie.
qmtest::PixelBox YellowPixels(const Image& image)
{
    // Only exact pure yellow counts, so anti-aliased edges and every other colour are ignored and
    // the box covers the text's solid pixels.
    return qmtest::FindPixels(image, image.Bounds(), [](COLORREF c) { return c == RGB(255, 255, 0); });
}

// The status line sits on the bottom-left corner: from x = 1, its cell ending
// one pixel above the bottom edge, one line of the small UI font high.
void ExpectStatusLine(const Image& image, int width, int height)
{
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const qmtest::PixelBox text = YellowPixels(image);
    ASSERT_FALSE(text.Empty()) << "no status line";
    // Text may start up to three pixels right of x = 1, which allows for a glyph's left bearing.
    EXPECT_GE(text.left, 1);
    EXPECT_LE(text.left, 4);
    // The cell ends one pixel above the bottom edge, so no text pixel lies on the last two rows.
    EXPECT_LE(text.bottom, height - 2);
    EXPECT_GE(text.top, height - 20);
    // Requiring more than 100 pixels of width rejects a stray yellow pixel or a single glyph.
    EXPECT_GT(text.right - text.left, 100) << "a whole line of text";
    // The line stays in the left part of the screen. On 640 pixels its right edge must be below
    // 360.
    EXPECT_LT(text.right, width / 2 + 40);
}

TEST(Session, PlainStartAndEscape)
{
    const struct timespec start = Now();
    // The screenshot is taken before Escape, and Escape must end the run with exit code 0 and a
    // complete log.
    Session s = RunSession("", "frames 3\nscreenshot shot.png\nkeydown Escape\n");
    const struct timespec end = Now();
    ASSERT_FALSE(s.timedOut) << Describe(s);
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    Lines lines = SplitLines(s.log);
    ExpectHeader(lines, start, end);
    EXPECT_EQ(Body(s), (Lines{"Display: 640x480x16 - HAL - Full Screen", "Log OK"})) << Describe(s);
    // The last two bytes of the log are checked, which proves that the final line, at least, ends
    // in CR LF.
    EXPECT_TRUE(s.log.size() >= 2 && s.log.substr(s.log.size() - 2) == "\r\n") << "every line ends with CR LF";
    ExpectStatusLine(ReadPng(s.Path("shot.png")), 640, 480);
}

TEST(Session, WindowedReferenceDevice)
{
    // The size is given with an upper-case X, and it is still accepted as 800x600.
    Session s = RunSession("win 800X600 ref", "frames 3\nscreenshot shot.png\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    EXPECT_EQ(Body(s), (Lines{"Display: 800x600x16 - REF - Windowed", "Log OK"})) << Describe(s);
    ExpectStatusLine(ReadPng(s.Path("shot.png")), 800, 600);
}

TEST(Session, AWindowThatDoesNotFitTheDesktopBecomesFullScreen)
{
    struct Case {
        const char* arguments;
        const char* desktop;
        const char* display;
    };
    // A window must be strictly smaller than the desktop in both directions. At 640x480 on
    // 1024x480 the heights are equal, so the program goes full screen, while 641x481 leaves one
    // pixel each way and stays windowed. In the last case two sizes are given and 1024x768 is the
    // one shown.
    const Case cases[] = {
        {"Win 1024x768", "1024x768", "Display: 1024x768x16 - HAL - Full Screen"},
        {"Win", "1024x480", "Display: 640x480x16 - HAL - Full Screen"},
        {"Win", "641x481", "Display: 640x480x16 - HAL - Windowed"},
        {"640x400 1024x768 rgb", "1280x1024", "Display: 1024x768x16 - RGB - Full Screen"},
    };
    for (const Case& c : cases) {
        qmtest::SessionOptions options;
        options.desktop = c.desktop;
        Session s = RunSession(c.arguments, "frames 2\n", options);
        EXPECT_EQ(s.exitCode, 0) << c.arguments << "\n" << Describe(s);
        EXPECT_EQ(Body(s), (Lines{c.display, "Log OK"})) << c.arguments << " on " << c.desktop << "\n" << Describe(s);
    }
}

TEST(Session, HardwareDeviceFailingFallsBackToRgb)
{
    // The failure is armed before any frame, so the very first CreateDevice, on the HAL device,
    // fails.
    Session s = RunSession("", "fail CreateDevice 0x88760082\nframes 3\nscreenshot shot.png\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    Lines body = Body(s);
    ASSERT_GE(body.size(), 4u) << Describe(s);
    EXPECT_EQ(body.front(), "Display: 640x480x16 - HAL - Full Screen");
    EXPECT_EQ(body[1], "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)");
    // Release reports, if any, stand between the failure and the second attempt.
    for (size_t i = 2; i + 2 < body.size(); ++i) EXPECT_EQ(body[i].rfind("Releasing ", 0), 0u) << body[i];
    EXPECT_EQ(body[body.size() - 2], "Display: 640x480x16 - RGB - Full Screen");
    EXPECT_EQ(body.back(), "Log OK");
    ExpectStatusLine(ReadPng(s.Path("shot.png")), 640, 480);
}

TEST(Session, NoFallbackForOtherDevices)
{
    struct Case {
        const char* arguments;
        const char* operation;
        unsigned result;
        const char* display;
        const char* report;
    };
    const Case cases[] = {
        {"TnL", "CreateDevice", 0x88760082u, "Display: 640x480x16 - TnLHAL - Full Screen",
         "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)"},
        {"win rgb", "CreateClipper", 0x80004005u, "Display: 640x480x16 - RGB - Windowed",
         "CreateClipper FAILED: 0x80004005 - (draw, 109)"},
        {"ref", "SetDisplayMode", 0x88760078u, "Display: 640x480x16 - REF - Full Screen",
         "SetDisplayMode FAILED: 0x88760078 - (draw, 87)"},
    };
    for (const Case& c : cases) {
        char script[128];
        // The failing operation and its code are written into the script in the same hex form that
        // the report prints.
        snprintf(script, sizeof script, "fail %s 0x%x\nframes 2\n", c.operation, c.result);
        Session s = RunSession(c.arguments, script);
        // The process's exit status keeps the low 8 bits of WinMain's result.
        EXPECT_EQ(s.exitCode, (int)(signed char)(c.result & 0xFF)) << Describe(s);
        Lines body = Body(s);
        ASSERT_GE(body.size(), 4u) << Describe(s);
        EXPECT_EQ(body.front(), c.display);
        EXPECT_EQ(body[1], c.report);
        // Exactly one Display line proves that these devices do not retry with another device.
        EXPECT_EQ(
            std::count_if(body.begin(), body.end(), [](const std::string& l) { return l.rfind("Display:", 0) == 0; }),
            1)
            << "no second attempt\n"
            << Describe(s);
        EXPECT_EQ(body[body.size() - 2], "* DirectX7 Failed!");
        EXPECT_EQ(body.back(), "Log OK");
    }
}

TEST(Session, NoWindowMeansNoLogAndMinusOne)
{
    // The real-window host without any display cannot create the window.
    qmtest::SessionOptions options;
    // The real-window host is chosen and every variable that could name a display is emptied, so
    // window creation cannot succeed.
    options.environment = {{"W32_HOST", "sdl"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    Session s = RunSession("win", "", options);
    EXPECT_EQ(s.exitCode, -1) << Describe(s);
    EXPECT_FALSE(s.hasLog) << Describe(s);
}

TEST(Session, ABadSettingStopsTheProgramBeforeItStarts)
{
    // Exit code 2 and the reason on standard error, before the log is opened.
    struct Case {
        const char* name;
        const char* value;
        const char* says;
    } cases[] = {
        {"W32_FONT", "/no/such/font.ttf", "W32_FONT=/no/such/font.ttf is not a readable file"},
        {"W32_FONT", "notes.ttf", "W32_FONT=notes.ttf is not a font"},
        {"W32_DESKTOP", "0x480", "W32_DESKTOP must be WIDTHxHEIGHT"},
        {"W32_HOST", "x11", "W32_HOST must be sdl or headless"},
    };
    for (const Case& c : cases) {
        qmtest::SessionOptions options;
        // A readable file that is not a font gives the "is not a font" case its input. The other
        // cases ignore this file.
        options.files = {{"notes.ttf", "not a font at all\n"}};
        options.environment = {{c.name, c.value}};
        Session s = RunSession("win", "frames 3\n", options);
        EXPECT_EQ(s.exitCode, 2) << c.value << Describe(s);
        EXPECT_NE(s.errors.find(c.says), std::string::npos) << c.value << Describe(s);
        // Exactly one newline means the reason takes a single line of standard error.
        EXPECT_EQ(std::count(s.errors.begin(), s.errors.end(), '\n'), 1) << c.value << Describe(s);
        EXPECT_FALSE(s.hasLog) << c.value << Describe(s);
    }
}

TEST(Session, FailedWindowOnTheHeadlessHostMeansNoLogAndMinusOne)
{
    // The same end when the window itself fails on the headless host.
    Session s = RunSession("win", "fail CreateWindowExA 0x80004005\nframes 3\n");
    EXPECT_EQ(s.exitCode, -1) << Describe(s);
    EXPECT_FALSE(s.hasLog) << Describe(s);
}

TEST(Session, LostSurfacesAreRestoredAndFramesGoOn)
{
    // Two losses with frames between them check that restoring can happen more than once in a run.
    // The log gains no line from it.
    Session s = RunSession("win", "frames 3\nlose\nframes 3\nlose\nframes 3\nscreenshot shot.png\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    EXPECT_EQ(Body(s), (Lines{"Display: 640x480x16 - HAL - Windowed", "Log OK"})) << Describe(s);
    ExpectStatusLine(ReadPng(s.Path("shot.png")), 640, 480);
}

TEST(Session, MinimiseAndRestoreRecreateTheDevice)
{
    const char* modes[] = {"", "win"};
    for (const char* mode : modes) {
        // The Display line is logged twice, once at start and once when restore recreates the
        // device; minimising alone adds none.
        Session s = RunSession(mode, "frames 2\nminimize\nframes 2\nrestore\nframes 3\nscreenshot shot.png\n");
        EXPECT_EQ(s.exitCode, 0) << Describe(s);
        std::string display = std::string("Display: 640x480x16 - HAL - ") + (*mode ? "Windowed" : "Full Screen");
        EXPECT_EQ(Body(s), (Lines{display, display, "Log OK"})) << mode << "\n" << Describe(s);
        ExpectStatusLine(ReadPng(s.Path("shot.png")), 640, 480);
    }
}

TEST(Session, FailingRecreationAnsweredNoEndsInOrder)
{
    // The answer is armed before restore, so the prompt after the failed recreation receives "no".
    // The run still exits 0 with a single "Log OK".
    Session s = RunSession("win", "frames 2\nminimize\nfail CreateDevice 0x88760082\nanswer no\nrestore\nframes 5\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    Lines body = Body(s);
    ASSERT_GE(body.size(), 4u) << Describe(s);
    EXPECT_EQ(body[0], "Display: 640x480x16 - HAL - Windowed");
    EXPECT_EQ(body[1], "Display: 640x480x16 - HAL - Windowed");
    EXPECT_EQ(body[2], "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)");
    EXPECT_EQ(body.back(), "Log OK");
    EXPECT_EQ(std::count(body.begin(), body.end(), "Log OK"), 1);
}

TEST(Session, FailingRecreationAnsweredYesTriesAgain)
{
    // A "yes" answer makes the program try again. The Display line just before "Log OK" shows that
    // the retry created the device.
    Session s = RunSession("win", "frames 2\nminimize\nfail CreateDevice 0x88760082\nanswer yes\nrestore\nframes 3\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    Lines body = Body(s);
    const std::string display = "Display: 640x480x16 - HAL - Windowed";
    ASSERT_GE(body.size(), 5u) << Describe(s);
    EXPECT_EQ(body[0], display);
    EXPECT_EQ(body[1], display);
    EXPECT_EQ(body[2], "Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)");
    EXPECT_EQ(body[body.size() - 2], display) << "the second attempt succeeds and the program runs on";
    EXPECT_EQ(body.back(), "Log OK");
}

TEST(Session, FailedFrameIsFatalAndEndsInOrder)
{
    // The Blt failure is armed after two good frames, so the third frame fails. The fatal path
    // still exits 0 and closes the log.
    Session s = RunSession("win", "frames 2\nfail Blt 0x80004005\nframes 3\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    Lines body = Body(s);
    ASSERT_GE(body.size(), 3u) << Describe(s);
    EXPECT_EQ(body[0], "Display: 640x480x16 - HAL - Windowed");
    EXPECT_EQ(body[1], "UpdateFrame FAILED: 0x80004005 - (norvask, 84)");
    EXPECT_EQ(body.back(), "Log OK");
}

TEST(Session, CloseBoxEndsTheProgram)
{
    // Closing the window after two frames ends the run like Escape does, with no extra log lines.
    Session s = RunSession("win", "frames 2\nclose\n");
    EXPECT_EQ(s.exitCode, 0) << Describe(s);
    EXPECT_EQ(Body(s), (Lines{"Display: 640x480x16 - HAL - Windowed", "Log OK"})) << Describe(s);
}

} // namespace
