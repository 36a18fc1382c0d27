// messages_test.cpp -- the message queue, input messages, mouse capture, message boxes and the clock
#include "recorder.h"

#include "host/host_headless.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class QueueTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(CreateRecordedWindow(WS_POPUP, 100, 50, 640, 480), nullptr);
        SetFocus(window);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        Drain();
        Log().clear();
    }

    std::vector<Received> Only(UINT message)
    {
        std::vector<Received> out;
        for (const Received& r : Log())
            if (r.message == message) out.push_back(r);
        return out;
    }
};

TEST_F(QueueTest, PeekWithoutRemovingThenGetTakesTheSameMessage)
{
    PostMessageA(window, WM_USER + 1, 11, 0);
    PostMessageA(window, WM_USER + 2, 22, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    // Already seen by Peek, still it does not make WaitMessage stall.
    EXPECT_TRUE(WaitMessage());
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    EXPECT_EQ(msg.wParam, (WPARAM)11);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage)
{
    PostQuitMessage(3);
    PostMessageA(window, WM_USER, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)3);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)); // taken once
    // Nothing queued and no script: waiting would never end, so it fails.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(QueueTest, FiltersSelectByWindowAndRange)
{
    PostMessageA(nullptr, WM_USER + 5, 0, 0); // a thread message
    PostMessageA(window, WM_USER + 6, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 6);
    ASSERT_TRUE(PeekMessageA(&msg, (HWND)-1, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 5);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 6, WM_USER + 6, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 6);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 5);
}

TEST_F(QueueTest, MouseMessagesCarryClientCoordinatesAndButtonFlags)
{
    w32::MoveCursorTo(10, 20);
    w32::PressButton(0);
    w32::PressButton(1);
    w32::ReleaseButton(0);
    w32::TurnWheel(-2);
    Drain();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 70);

    auto moves = Only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 10);
    EXPECT_EQ(HIWORD(moves[0].lParam), 20);
    auto down = Only(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].wParam, (WPARAM)MK_LBUTTON);
    auto right = Only(WM_RBUTTONDOWN);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].wParam, (WPARAM)(MK_LBUTTON | MK_RBUTTON));
    auto up = Only(WM_LBUTTONUP);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].wParam, (WPARAM)MK_RBUTTON); // the released button is no longer down
    // The wheel: one message a notch, the delta in the high word, desktop
    // coordinates in lParam.
    auto wheel = Only(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(LOWORD(wheel[0].wParam), MK_RBUTTON);
    EXPECT_EQ((short)LOWORD(wheel[0].lParam), 110);
    EXPECT_EQ((short)HIWORD(wheel[0].lParam), 70);
}

TEST_F(QueueTest, CursorOutsideTheClientAreaSendsNothing)
{
    w32::MoveCursorTo(-5, 10);
    w32::PressButton(0);
    w32::MoveCursorTo(640, 10); // right edge is outside
    Drain();
    EXPECT_TRUE(Only(WM_MOUSEMOVE).empty());
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
}

TEST_F(QueueTest, QuickSecondClickIsADoubleClickWithCsDblclks)
{
    w32::MoveCursorTo(30, 30);
    w32::PressButton(0);
    w32::ReleaseButton(0);
    Drain();
    w32::AdvanceTicks(400);
    w32::PressButton(0); // within 500 ms and in place: a double click
    w32::ReleaseButton(0);
    Drain();
    w32::AdvanceTicks(600);
    w32::PressButton(0); // too late: a plain press
    Drain();
    EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(Only(WM_LBUTTONDBLCLK).size(), 1u);
}

// What the window heard, as "MOVE(x,y)", "DOWN(x,y)", "UP(x,y)", "CHANGED" (the
// capture) and "KILLFOCUS".
std::string Heard()
{
    std::string out;
    for (const Received& r : Log()) {
        const bool mouse = r.message == WM_MOUSEMOVE || r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONUP;
        const char* name = r.message == WM_MOUSEMOVE        ? "MOVE"
                           : r.message == WM_LBUTTONDOWN    ? "DOWN"
                           : r.message == WM_LBUTTONUP      ? "UP"
                           : r.message == WM_CAPTURECHANGED ? "CHANGED"
                           : r.message == WM_KILLFOCUS      ? "KILLFOCUS"
                                                            : nullptr;
        if (!name) continue;
        char point[32] = "";
        if (mouse) snprintf(point, sizeof point, "(%d,%d)", (short)LOWORD(r.lParam), (short)HIWORD(r.lParam));
        if (!out.empty()) out += " ";
        out += name;
        out += point;
    }
    return out;
}

TEST_F(QueueTest, CapturingWindowHearsTheMouseOutsideWhileAButtonIsHeld)
{
    w32::MoveCursorTo(30, 40);
    w32::PressButton(0);
    Drain();
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    w32::MoveCursorTo(-20, 600); // left of and below the client area
    w32::ReleaseButton(0);
    w32::MoveCursorTo(-30, 10); // no button held: the window is not told
    w32::MoveCursorTo(5, 6);    // over it again
    Drain();
    EXPECT_EQ(Heard(), "MOVE(30,40) DOWN(30,40) MOVE(-20,600) UP(-20,600) MOVE(5,6)");

    Log().clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Heard(), "CHANGED");
    // Without the capture a release outside is another window's.
    w32::PressButton(0);
    w32::MoveCursorTo(700, 10);
    w32::ReleaseButton(0);
    Drain();
    EXPECT_EQ(Heard(), "CHANGED DOWN(5,6)");
}

TEST_F(QueueTest, LosingTheActivationEndsTheCapture)
{
    struct Case {
        const char* name;
        void (*loseIt)(HWND);
    };
    const Case cases[] = {
        {"another application",
         [](HWND) {
             auto* host = dynamic_cast<w32::host::HeadlessHost*>(&w32::host::Current());
             host->Queue(w32::host::Event{w32::host::EventKind::FocusLost});
             Drain();
         }},
        {"a message box", [](HWND w) { MessageBoxA(w, "text", "caption", MB_OK); }},
        {"minimising", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(window);
        ShowWindow(window, SW_RESTORE);
        Drain();
        SetCapture(window);
        Log().clear();
        c.loseIt(window);
        EXPECT_EQ(GetCapture(), nullptr);
        // The capture ends before the window hears that it lost the focus.
        EXPECT_EQ(Heard(), "CHANGED KILLFOCUS");
    }
}

TEST_F(QueueTest, KeysGoToTheFocusWindowOnly)
{
    w32::PressKey(VK_ESCAPE);
    w32::PressKey(VK_ESCAPE); // held: a repeat
    w32::ReleaseKey(VK_ESCAPE);
    Drain();
    auto down = Only(WM_KEYDOWN);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].wParam, (WPARAM)VK_ESCAPE);
    EXPECT_EQ(down[0].lParam & (1 << 30), 0);
    EXPECT_NE(down[1].lParam & (1 << 30), 0); // previous state: down
    EXPECT_EQ(Only(WM_KEYUP).size(), 1u);
    EXPECT_EQ(Only(WM_CHAR).size(), 2u); // TranslateMessage made the characters

    Log().clear();
    SetFocus(nullptr);
    w32::PressKey(VK_LEFT);
    Drain();
    EXPECT_TRUE(Only(WM_KEYDOWN).empty());
}

TEST_F(QueueTest, MessageBoxIsModalAndDispatchesWhileUp)
{
    PostMessageA(window, WM_USER + 9, 0, 0);
    w32::AnswerNextMessageBox(0);
    const int answer = MessageBoxA(window, "Direct3D7 FAILED!\nTry again?", "Quenmoor World Editor",
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR);
    EXPECT_EQ(answer, IDNO); // the default button
    // The posted message ran inside the box, after the owner lost the focus
    // and before it came back; the owner is painted once the box is gone.
    EXPECT_EQ(Trace({WM_ENABLE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
              "NCACTIVATE(0) ACTIVATE(0,0) KILLFOCUS ENABLE(0) ENABLE(1) NCACTIVATE(1) ACTIVATE(1,0) SETFOCUS");
    size_t user = 0, kill = 0, set = 0;
    for (size_t i = 0; i < Log().size(); ++i) {
        if (Log()[i].message == WM_USER + 9) user = i;
        if (Log()[i].message == WM_KILLFOCUS) kill = i;
        if (Log()[i].message == WM_SETFOCUS) set = i;
    }
    EXPECT_LT(kill, user);
    EXPECT_LT(user, set);
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(IsWindowEnabled(window));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);

    struct {
        int armed;
        UINT type;
        int expected;
    } cases[] = {
        {IDYES, MB_YESNO | MB_DEFBUTTON2, IDYES},
        {IDNO, MB_YESNO, IDNO},
        {0, MB_YESNO, IDYES},
        {IDYES, MB_OK, IDOK}, // an answer the box does not have: its default
        {0, MB_OK | MB_ICONERROR, IDOK},
    };
    for (const auto& c : cases) {
        w32::AnswerNextMessageBox(c.armed);
        EXPECT_EQ(MessageBoxA(window, "text", "caption", c.type), c.expected) << c.armed << " " << c.type;
    }
}

TEST_F(QueueTest, EscapeAndTheCloseBoxMeanCancelWhereTheBoxHasItAndReturnTheDefault)
{
    const struct {
        UINT type;
        int gesture; // a button, 0 for Return, or Escape / the close box
        int expected;
        bool shownAgain; // the gesture did nothing: the box stayed for the next one
    } cases[] = {
        {MB_YESNOCANCEL, w32::kAnswerEscape, IDCANCEL, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON1, w32::kAnswerClose, IDCANCEL, false},
        {MB_OKCANCEL, w32::kAnswerClose, IDCANCEL, false},
        {MB_RETRYCANCEL, w32::kAnswerEscape, IDCANCEL, false},
        {MB_OK | MB_ICONERROR, w32::kAnswerEscape, IDOK, false},
        {MB_OK, w32::kAnswerClose, IDOK, false},
        // No Cancel: Escape and the close box do nothing; then Return.
        {MB_YESNO | MB_DEFBUTTON2, w32::kAnswerEscape, IDNO, true},
        {MB_YESNO, w32::kAnswerClose, IDYES, true},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, w32::kAnswerClose, IDIGNORE, true},
        // Return takes the default button, wherever it is.
        {MB_YESNOCANCEL | MB_DEFBUTTON2, 0, IDNO, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL, false},
        {MB_OKCANCEL | MB_DEFBUTTON3, 0, IDOK, false}, // past the last button: the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.type << std::dec << " " << c.gesture);
        w32::AnswerNextMessageBox(c.gesture);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(window, "text", "caption", c.type), c.expected);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("does nothing in this box") != std::string::npos, c.shownAgain) << said;
    }
}

// A host whose boxes cannot be shown, or are always closed at once.
class BoxlessHost : public w32::host::HeadlessHost {
public:
    explicit BoxlessHost(int answer) : HeadlessHost(1024, 768, false, {}, "(tests)"), answer_(answer) {}
    int MessageBox(const w32::host::MessageBoxRequest&) override
    {
        ++shown;
        return answer_;
    }
    int shown = 0;

private:
    int answer_;
};

TEST(MessageBoxHost, ABoxTheHostCannotShowFailsAndAClosedOneMeansCancel)
{
    w32::UseHeadlessHost();
    w32::ResetLayer();
    auto* host = new BoxlessHost(w32::host::kBoxNotShown);
    w32::host::Install(host);
    ::testing::internal::CaptureStderr();
    SetLastError(0);
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes to level.dat?", "Quenmoor World Editor", MB_YESNOCANCEL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be shown; MessageBoxA fails"),
              std::string::npos);

    auto* closing = new BoxlessHost(w32::host::kBoxClosed);
    w32::host::Install(closing);
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes to level.dat?", "Quenmoor World Editor", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(closing->shown, 1);
    // A Yes/No box cannot be closed: shown again, and a host that never lets
    // it be answered does not keep the program for ever.
    EXPECT_EQ(MessageBoxA(nullptr, "Direct3D7 FAILED!\nTry again?", "Quenmoor World Editor", MB_YESNO), 0);
    EXPECT_GT(closing->shown, 2);
    w32::host::Install(new w32::host::HeadlessHost(1024, 768, false, {}, "(tests)"));
}

TEST_F(QueueTest, TimersComeAfterEverythingElseOnceTheirIntervalHasPassed)
{
    w32::SetTicks(1000);
    ASSERT_EQ(SetTimer(window, 7, 100, nullptr), (UINT_PTR)7);
    MSG msg;
    w32::AdvanceTicks(99);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "not yet due";
    w32::AdvanceTicks(1);
    PostMessageA(window, WM_USER, 0, 0);
    InvalidateRect(window, nullptr, FALSE);
    // Posted messages first, then WM_PAINT, then the timer.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_TRUE(WaitMessage()) << "a due timer is something to wake for";
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, (WPARAM)7);
    // Taken: the next one is a whole interval away, and never two at once.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    w32::AdvanceTicks(250);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    EXPECT_TRUE(KillTimer(window, 7));
    w32::AdvanceTicks(1000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(KillTimer(window, 7));
    EXPECT_EQ(SetTimer(nullptr, 1, 100, nullptr), (UINT_PTR)0) << "thread timers are not supported";

    // A window's timers end with it.
    ASSERT_EQ(SetTimer(window, 8, 10, nullptr), (UINT_PTR)8);
    DestroyWindow(window);
    w32::AdvanceTicks(100);
    for (int i = 0; i < 10 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) EXPECT_NE(msg.message, (UINT)WM_TIMER);
}

TEST_F(QueueTest, QuitInsideAMessageBoxReachesTheCallersLoop)
{
    PostQuitMessage(4);
    EXPECT_EQ(MessageBoxA(nullptr, "Fatal Error", "Quenmoor World Editor", MB_OK | MB_ICONERROR), IDOK);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)4);
}

TEST(Clock, TicksWrapAndUnsignedDifferencesStayTrue)
{
    w32::UseHeadlessHost();
    w32::ResetLayer();
    const DWORD start = GetTickCount();
    Sleep(25); // the virtual clock moves instead of waiting
    EXPECT_EQ(GetTickCount() - start, 25u);
    w32::SetTicks(0xFFFFFFF6u);
    const DWORD before = GetTickCount();
    w32::AdvanceTicks(30);
    EXPECT_EQ(GetTickCount(), 20u);
    EXPECT_EQ(GetTickCount() - before, 30u);
}

// The date and time the C library formats for the same second, in zones
// east and west of Greenwich: a month counted from 0, a day of the week
// counted from Monday, or the time in UTC instead of the local zone differ.
TEST(Clock, LocalTimeIsTheClocksDateAndTimeInTheLocalZone)
{
    const char* previous = getenv("TZ");
    const std::string saved = previous ? previous : "";
    for (const char* zone : {"UTC0", "QMT-5:30", "QMT+11"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        struct timespec before, after;
        clock_gettime(CLOCK_REALTIME, &before);
        SYSTEMTIME t{};
        GetLocalTime(&t);
        clock_gettime(CLOCK_REALTIME, &after);
        char got[64];
        snprintf(got, sizeof got, "%04u-%02u-%02u %02u:%02u:%02u day %u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                 t.wSecond, t.wDayOfWeek);
        std::vector<std::string> seconds; // every second GetLocalTime may have read
        for (time_t s = before.tv_sec; s <= after.tv_sec; ++s) {
            struct tm local;
            localtime_r(&s, &local);
            char text[64];
            strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S day %w", &local);
            seconds.push_back(text);
        }
        EXPECT_NE(std::find(seconds.begin(), seconds.end(), got), seconds.end())
            << "GetLocalTime " << got << ", the clock " << seconds.front();
        EXPECT_LT(t.wMilliseconds, 1000);
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace

namespace {

TEST_F(QueueTest, KeyStateFollowsTheKeysAsTheyAreTranslated)
{
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    w32::PressKey(VK_CONTROL);
    w32::PressKey('Z');
    Drain();
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState('Z'), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    const SHORT toggled = GetKeyState('Z') & 1;
    w32::ReleaseKey('Z');
    w32::ReleaseKey(VK_CONTROL);
    Drain();
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState('Z'), toggled) << "up, and the toggle stays until the next press";
    w32::PressKey('Z');
    w32::ReleaseKey('Z');
    Drain();
    EXPECT_EQ(GetKeyState('Z'), toggled ^ 1);
}

TEST_F(QueueTest, WindowTextIsSetAndReadBack)
{
    EXPECT_TRUE(SetWindowTextA(window, "Quenmoor World Editor *"));
    char text[64];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof(text)), 23);
    EXPECT_STREQ(text, "Quenmoor World Editor *");
    EXPECT_EQ(GetWindowTextA(window, text, 9), 8) << "cut to the buffer";
    EXPECT_STREQ(text, "Quenmoor");
    DestroyWindow(window);
    EXPECT_FALSE(SetWindowTextA(window, "gone"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace
