// window_test.cpp -- windows: placement, coordinates, activation, focus, minimise, restore, close
#include "recorder.h"

#include "host/host_headless.h"

namespace {

void Send(w32::host::EventKind kind)
{
    auto* host = dynamic_cast<w32::host::HeadlessHost*>(&w32::host::Current());
    ASSERT_NE(host, nullptr);
    host->Queue(w32::host::Event{kind});
}

std::string OrderTrace()
{
    return Trace({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SYSCOMMAND, WM_SIZE,
                  WM_DESTROY, WM_ENABLE});
}

// The editor's start-up: a hidden 0 x 0 popup that takes the focus, then a
// captioned window centred on the desktop with an 800 x 600 client area.
class StartedWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(CreateRecordedWindow(WS_POPUP, 0, 0, 0, 0), nullptr);
        SetFocus(window);
        const int w = 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        const int h = 600 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        SetWindowLongA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        SetWindowPos(window, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                     w, h, 0);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        Drain();
        Log().clear();
    }
};

TEST_F(WindowTest, StartUpTakesTheFocusAndPaintsOnceOnUpdateWindow)
{
    ASSERT_NE(CreateRecordedWindow(WS_POPUP, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(active, 0);
    SetFocus(window);
    EXPECT_EQ(OrderTrace(), "ACTIVATEAPP(1) NCACTIVATE(1) ACTIVATE(1,0) SETFOCUS");
    EXPECT_EQ(active, 1);
    EXPECT_EQ(GetFocus(), window);

    Log().clear();
    SetWindowPos(window, HWND_TOP, 0, 0, 640, 480, 0);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Sent at once, not queued, and validated by DefWindowProcA: a second
    // UpdateWindow and the queue have nothing more.
    EXPECT_EQ(Trace({WM_PAINT}), "PAINT");
    UpdateWindow(window);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(Trace({WM_PAINT}), "PAINT");
}

TEST_F(StartedWindow, CaptionedWindowIsCentredWithTheAskedClientArea)
{
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // Outer 806 x 625 on 1024 x 768: left 109, top 71; the client area starts
    // inside the 3-pixel frame and below the 19-pixel caption.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 112);
    EXPECT_EQ(origin.y, 93);
    POINT back{500, 400};
    ClientToScreen(window, &back);
    ScreenToClient(window, &back);
    EXPECT_EQ(back.x, 500);
    EXPECT_EQ(back.y, 400);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 109);
    EXPECT_EQ(outer.bottom - outer.top, 625);
}

TEST_F(StartedWindow, MovingTellsTheNewClientOrigin)
{
    SetWindowPos(window, HWND_TOP, 10, 20, 0, 0, SWP_NOSIZE);
    const Received* move = nullptr;
    for (const Received& r : Log())
        if (r.message == WM_MOVE) move = &r;
    ASSERT_NE(move, nullptr);
    EXPECT_EQ((short)LOWORD(move->lParam), 13);
    EXPECT_EQ((short)HIWORD(move->lParam), 42);
    EXPECT_EQ(Trace({WM_SIZE}), ""); // the size did not change
}

TEST_F(StartedWindow, FocusLossAndReturnFollowTheSystemOrder)
{
    Send(w32::host::EventKind::FocusLost);
    Drain();
    // The WM_ACTIVATE that sets `active` is followed by WM_KILLFOCUS, which clears it.
    EXPECT_EQ(OrderTrace(), "NCACTIVATE(0) ACTIVATE(0,0) ACTIVATEAPP(0) KILLFOCUS");
    EXPECT_EQ(active, 0);
    EXPECT_EQ(GetFocus(), nullptr);

    Log().clear();
    Send(w32::host::EventKind::FocusGained);
    Drain();
    EXPECT_EQ(OrderTrace(), "ACTIVATEAPP(1) NCACTIVATE(1) ACTIVATE(1,0) SETFOCUS");
    EXPECT_EQ(active, 1);
}

TEST_F(StartedWindow, MinimiseAndRestoreGoThroughSysCommand)
{
    Send(w32::host::EventKind::Minimized);
    Drain();
    EXPECT_EQ(OrderTrace(), "SYSCOMMAND NCACTIVATE(0) ACTIVATE(0,1) ACTIVATEAPP(0) KILLFOCUS SIZE(1)");
    EXPECT_EQ(active, 0);
    EXPECT_TRUE(IsIconic(window));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    // A minimised window is not painted, however invalid.
    InvalidateRect(window, nullptr, FALSE);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    Log().clear();
    Send(w32::host::EventKind::Minimized); // already minimised: nothing
    Send(w32::host::EventKind::Restored);
    Drain();
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().message, (UINT)WM_SYSCOMMAND);
    EXPECT_EQ(Log().front().wParam, (WPARAM)SC_RESTORE); // exactly, not with low bits set
    // Activated while still minimised, then restored, then the focus.
    EXPECT_EQ(OrderTrace(), "SYSCOMMAND ACTIVATEAPP(1) NCACTIVATE(1) ACTIVATE(1,1) SIZE(0) SETFOCUS");
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(IsIconic(window));
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(Trace({WM_PAINT}), "PAINT"); // the restored window is painted
}

TEST_F(StartedWindow, CloseBoxDestroysTheWindowAndEndsTheLoop)
{
    Send(w32::host::EventKind::CloseRequested);
    MSG msg;
    int got;
    int guard = 0;
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0 && ++guard < 100) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(got, 0);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)7);
    EXPECT_EQ(Trace({WM_SYSCOMMAND, WM_CLOSE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}),
              "SYSCOMMAND CLOSE KILLFOCUS DESTROY NCDESTROY");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, CreationCanBeMadeToFail)
{
    w32::FailNext("CreateWindowExA", 8);
    EXPECT_EQ(CreateRecordedWindow(WS_POPUP, 0, 0, 0, 0), nullptr);
    EXPECT_NE(CreateRecordedWindow(WS_POPUP, 0, 0, 0, 0), nullptr); // only the next call
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(Metrics, DesktopFollowsTheHost)
{
    w32::UseHeadlessHost(1280, 720);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    w32::UseHeadlessHost(1024, 768);
}

TEST(Rect, PtInRectExcludesRightAndBottom)
{
    RECT r;
    SetRect(&r, 10, 20, 30, 40);
    struct {
        POINT p;
        BOOL inside;
    } cases[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 25}, FALSE}, {{15, 19}, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << "," << c.p.y;
}

} // namespace
