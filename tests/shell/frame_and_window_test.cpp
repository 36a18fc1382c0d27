// frame_and_window_test.cpp -- UpdateFrame, WindowProc and the display device, in-process
#include "controls/screen.h"
#include "draw/display.h"
#include "app/log.h"
#include "app/main_window.h"
#include "shell/main_loop.h"
#include "shell/update_frame.h"
#include "shell/window_proc.h"
#include "tests/support/display_fixture.h"

#include <w32_layer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A control on the global SCREEN that holds the focus and records what reaches it.
std::vector<uint32_t> reached;
// Value the probe answers to WM_PAINT. Tests set a failure code here to see how UpdateFrame treats
// a paint error, and SetUp puts it back to 0.
int32_t paintResult = 0;

// CM_ATTACHED is neither recorded nor answered specially, so the lists the tests compare hold only
// the messages the tests cause. Only WM_PAINT returns paintResult; every other message returns 0.
int32_t ProbeHandler(CONTROL*, uint32_t message, WPARAM, LPARAM)
{
    if (message == CM_ATTACHED) return 0;
    reached.push_back(message);
    return message == WM_PAINT ? paintResult : 0;
}

// Sized 640 by 480, the default test display, so the probe covers the whole client area.
struct Probe : CONTROL {
    Probe()
    {
        handler = ProbeHandler;
        width = 640;
        height = 480;
    }
};
// One probe serves every test and stays on the global SCREEN between them, so SetUp re-adds and
// refocuses it rather than building a new one.
Probe probe;

// Counts how often message reached the probe since reached was last cleared. It returns 2 if the
// probe received two WM_PAINTs in that time.
size_t Count(uint32_t message)
{
    return (size_t)std::count(reached.begin(), reached.end(), message);
}

// Counts non-overlapping occurrences of prefix by stepping past each match. For example, "ab ab"
// with "ab" gives 2. Used to check that a log line appears exactly once.
int CountLines(const std::string& text, const std::string& prefix)
{
    int n = 0;
    size_t at = 0;
    while ((at = text.find(prefix, at)) != std::string::npos) {
        ++n;
        at += prefix.size();
    }
    return n;
}

// Each test starts with a fresh display, the probe attached and focused, no recorded messages,
// paint succeeding and active cleared.
class Spine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qmtest::OpenTestDisplay(), 0);
        ADD(&SCREEN, &probe); // a second ADD is refused; the probe stays attached
        // The focus goes to the probe so that keyboard messages the SCREEN passes on land in
        // reached.
        CHANGEFOCUS(&SCREEN, &probe);
        reached.clear();
        paintResult = 0;
        // active is a global that WindowProc changes and reads, so earlier tests can leave it set.
        // It is cleared here to give each test a known start.
        active = 0;
    }
    void TearDown() override { qmtest::CloseTestDisplay(); }
};

// Each case sets active first and then checks what WindowProc leaves in it. A high half of 1 in
// wParam marks the window as minimised, so WA_ACTIVE with that high half clears active.
TEST_F(Spine, ActiveFollowsActivationAndFocus)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        uint8_t before, after;
    };
    const Case cases[] = {
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0, 1}, // the low half is not looked at
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0, 1},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 1, 0}, // minimised
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0, 1},
        {WM_SETFOCUS, 0, 0, 1},
        {WM_KILLFOCUS, 0, 1, 0},
    };
    for (const Case& c : cases) {
        active = c.before;
        WindowProc(mainWindow, c.message, c.wParam, 0);
        EXPECT_EQ(active, c.after) << std::hex << c.message << " " << c.wParam;
    }
}

TEST_F(Spine, MessagesReachTheScreenOnlyWhileTheBackBufferExists)
{
    WindowProc(mainWindow, WM_KEYDOWN, VK_LEFT, 0);
    WindowProc(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    // SC_RESTORE + 2 is not SC_RESTORE itself, so it is passed on to the probe without re-creating
    // the display.
    WindowProc(mainWindow, WM_SYSCOMMAND, SC_RESTORE + 2, 0);
    // With active set, WM_PAINT is only passed on and no frame is drawn and broadcast, which would
    // record a second WM_PAINT.
    active = 1;
    WindowProc(mainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(reached, (std::vector<uint32_t>{WM_KEYDOWN, WM_SYSCOMMAND, WM_PAINT}))
        << "Escape is kept back, the rest goes on";

    // Escape asks the window to close.
    MSG message;
    // PM_REMOVE takes the posted WM_CLOSE out of the queue so it does not reach later tests.
    EXPECT_TRUE(PeekMessageA(&message, mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));

    reached.clear();
    // Once ReleaseDisplay has freed the back buffer, WindowProc drops both messages before they
    // reach the SCREEN.
    ReleaseDisplay();
    WindowProc(mainWindow, WM_KEYDOWN, VK_LEFT, 0);
    WindowProc(mainWindow, WM_PAINT, 0, 0);
    EXPECT_TRUE(reached.empty());
}

TEST_F(Spine, PaintDrawsAFrameOnlyWhileInactive)
{
    // The tick count is fixed so that lastFrameTime shows whether a frame ran: it becomes 5000
    // only when UpdateFrame was called.
    w32::SetTicks(5000);
    lastFrameTime = 0;
    active = 1;
    WindowProc(mainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(lastFrameTime, 0u) << "the main loop draws while active";
    EXPECT_EQ(Count(WM_PAINT), 1u) << "but the SCREEN still gets the message";

    reached.clear();
    active = 0;
    WindowProc(mainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(lastFrameTime, 5000u);
    EXPECT_EQ(Count(WM_PAINT), 2u) << "once from the frame's broadcast, once passed on";
}

TEST_F(Spine, FrameRateAndFrameTimeAcrossTheTickWrap)
{
    // There are 30 frames already counted, and this one makes 31 in 1240 ms, so the rate is 31 /
    // 1.24 = 25 fps. The count and rateTime then restart at this frame.
    frameCount = 30;
    rateTime = 0;
    lastFrameTime = 1224;
    w32::SetTicks(1240);
    ASSERT_EQ(UpdateFrame(), 0);
    EXPECT_FLOAT_EQ(fps, 25.0f);
    EXPECT_EQ(frameCount, 0u);
    EXPECT_EQ(rateTime, 1240u);
    EXPECT_EQ(lastFrameTime, 1240u);

    // The tick count wraps after 2^32. From 4294967000 to 10 is 296 + 10 = 306 ms, so no update
    // yet. To 705 is 296 + 705 = 1001 ms, with 3 frames, giving 3 / 1.001.
    rateTime = 4294967000u;
    frameCount = 0;
    w32::SetTicks(4294967290u);
    ASSERT_EQ(UpdateFrame(), 0);
    w32::SetTicks(10);
    ASSERT_EQ(UpdateFrame(), 0);
    EXPECT_EQ(frameCount, 2u) << "306 ms across the wrap: no update yet";
    w32::SetTicks(705);
    ASSERT_EQ(UpdateFrame(), 0);
    EXPECT_EQ(frameCount, 0u);
    EXPECT_FLOAT_EQ(fps, 3.0f / 1.001f);
}

TEST_F(Spine, FrameClearsToBlackAndPaintsTheStatusLineBottomLeft)
{
    probe.visible = 0; // the probe draws nothing anyway
    ASSERT_EQ(UpdateFrame(), 0);
    // The bounds of the yellow pixels start inverted, so any single yellow pixel sets all three.
    // The check for black skips the bottom 40 rows, where the status line is drawn.
    int top = 480, bottom = -1, left = 640;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            COLORREF c = qmtest::BackBufferPixel(x, y);
            if (c == RGB(255, 255, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            } else if (y < 440) {
                ASSERT_EQ(c, RGB(0, 0, 0)) << x << "," << y;
            }
        }
    ASSERT_GE(bottom, 0) << "no yellow text";
    // The text must lie within the last 20 rows, end above the bottom row, and start 1 to 4 pixels
    // from the left edge.
    EXPECT_LE(bottom, 478);
    EXPECT_GE(top, 480 - 20);
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 4);
    // Set back because the probe is shared with every later test.
    probe.visible = 1;
}

TEST_F(Spine, LostSurfacesAreRestoredAndTheFrameSkipped)
{
    // Every surface is marked lost. UpdateFrame restores all three and reports success for the
    // skipped frame, and the next frame then runs normally.
    w32::LoseAllSurfaces();
    EXPECT_EQ(UpdateFrame(), 0);
    EXPECT_EQ(DDSPrimary->IsLost(), DD_OK);
    EXPECT_EQ(DDSBackBuffer->IsLost(), DD_OK);
    EXPECT_EQ(DDSZBuffer->IsLost(), DD_OK);
    EXPECT_EQ(UpdateFrame(), 0);

    // A control reporting a lost surface from its paint counts the same.
    paintResult = (int32_t)DDERR_SURFACELOST;
    EXPECT_EQ(UpdateFrame(), 0);
    // Any other failure is passed up.
    paintResult = -5;
    EXPECT_EQ(UpdateFrame(), -5);
    // E_FAIL comes back from CheckSurfaceLost unchanged, just as -5 came back through UpdateFrame.
    EXPECT_EQ(CheckSurfaceLost((int32_t)E_FAIL), (int32_t)E_FAIL);
}

TEST_F(Spine, RestoreRecreatesTheDeviceAndAnnouncesIt)
{
    // Logs into a fresh directory, so the Display line counted belongs only to this test.
    qmtest::LogCapture log;
    // SC_RESTORE re-creates the display, broadcasts CM_DEVICEREADY to the controls, and logs the
    // display line once.
    WindowProc(mainWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_NE(DDSBackBuffer, nullptr);
    EXPECT_NE(D3DDevice, nullptr);
    EXPECT_EQ(Count(CM_DEVICEREADY), 1u);
    EXPECT_EQ(CountLines(log.Text(), "Display: 640x480x16 - RGB - Windowed\r\n"), 1);

    reached.clear();
    WindowProc(mainWindow, WM_SYSCOMMAND, SC_RESTORE + 2, 0);
    // SC_MINIMIZE also reaches the SCREEN, but it re-creates nothing and logs no display line.
    WindowProc(mainWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(Count(CM_DEVICEREADY), 0u) << "only SC_RESTORE itself re-creates";
    EXPECT_EQ(CountLines(log.Text(), "Display:"), 1);
}

TEST_F(Spine, FailedRecreationLeavesNothingAndAnsweredNoEnds)
{
    qmtest::LogCapture log;
    // The next CreateDevice call returns this code. The report shows it in lower-case hex.
    w32::FailNext("CreateDevice", (HRESULT)0x88760082);
    // Answering No to the failure question makes WindowProc post WM_DESTROY after releasing
    // everything made so far.
    w32::AnswerNextMessageBox(IDNO);
    WindowProc(mainWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(DD, nullptr);
    EXPECT_EQ(DDSPrimary, nullptr);
    EXPECT_EQ(DDSBackBuffer, nullptr);
    EXPECT_EQ(D3DDevice, nullptr);
    EXPECT_EQ(Count(CM_DEVICEREADY), 0u);
    EXPECT_NE(log.Text().find("Create Device D3DDevice FAILED: 0x88760082 - (draw, 161)\r\n"), std::string::npos)
        << log.Text();
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, mainWindow, WM_DESTROY, WM_DESTROY, PM_REMOVE));
}

TEST_F(Spine, CreationFailuresReportTheirStepAndLeaveTheEarlierObjects)
{
    struct Case {
        const char* operation;
        const char* report;
        bool dd, primary, backBuffer, d3d, zBuffer;
    };
    // Each case fails one step of CreateDisplay. The flags give which objects exist afterwards,
    // and the log must hold the display line followed by the report naming that step.
    const Case cases[] = {
        {"DirectDrawCreateEx", "DirectDrawCreateEx FAILED: 0x80004005 - (draw, 78)", false, false, false, false, false},
        {"SetCooperativeLevel", "SetCooperativeLevel FAILED: 0x80004005 - (draw, 82)", true, false, false, false,
         false},
        {"CreateSurface", "CreateSurface DDSPrimary FAILED: 0x80004005 - (draw, 103)", true, false, false, false,
         false},
        {"CreateClipper", "CreateClipper FAILED: 0x80004005 - (draw, 109)", true, true, false, false, false},
        {"QueryInterface", "QueryInterface IDirect3D7 FAILED: 0x80004005 - (draw, 139)", true, true, true, false,
         false},
        {"EnumZBufferFormats", "EnumZBufferFormats FAILED: 0x80004005 - (draw, 143)", true, true, true, true, false},
        {"AddAttachedSurface", "AddAttachedSurface DDSZBuffer FAILED: 0x80004005 - (draw, 158)", true, true, true, true,
         true},
        {"CreateDevice", "Create Device D3DDevice FAILED: 0x80004005 - (draw, 161)", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Starts each case from nothing, since the fixture's display is still up on the first
        // pass.
        ReleaseDisplay();
        qmtest::LogCapture log;
        w32::FailNext(c.operation, E_FAIL);
        EXPECT_EQ(CreateDisplay(), (int32_t)E_FAIL) << c.operation;
        EXPECT_EQ(DD != nullptr, c.dd) << c.operation;
        EXPECT_EQ(DDSPrimary != nullptr, c.primary) << c.operation;
        EXPECT_EQ(DDSBackBuffer != nullptr, c.backBuffer) << c.operation;
        EXPECT_EQ(D3D != nullptr, c.d3d) << c.operation;
        EXPECT_EQ(DDSZBuffer != nullptr, c.zBuffer) << c.operation;
        EXPECT_EQ(D3DDevice, nullptr) << c.operation;
        std::string expected = "Display: 640x480x16 - RGB - Windowed\r\n" + std::string(c.report) + "\r\n";
        // Everything logged from the Display line on must equal the two lines exactly, so nothing
        // is logged after the failure report.
        EXPECT_EQ(log.Text().substr(log.Text().find("Display:")), expected) << c.operation;
        // ReleaseDisplay must then free whatever the failed creation left behind.
        ReleaseDisplay();
        EXPECT_EQ(DD, nullptr);
        EXPECT_EQ(DDSPrimary, nullptr);
        EXPECT_EQ(D3D, nullptr);
        // Clears the scripted failure so it cannot affect the next case.
        w32::ClearFailures();
    }
    // Full screen only: the display mode.
    ReleaseDisplay();
    qmtest::LogCapture log;
    displayMode.fullScreen = 1;
    w32::FailNext("SetDisplayMode", E_FAIL);
    EXPECT_EQ(CreateDisplay(), (int32_t)E_FAIL);
    EXPECT_NE(log.Text().find("SetDisplayMode FAILED: 0x80004005 - (draw, 87)\r\n"), std::string::npos);
    // DD outlives the failed mode change, but the primary surface is never made.
    EXPECT_NE(DD, nullptr);
    EXPECT_EQ(DDSPrimary, nullptr);
    ReleaseDisplay();
}

TEST_F(Spine, ReleaseWithNothingCreatedDoesNothing)
{
    ReleaseDisplay();
    // Releasing with nothing created returns 0 twice and adds nothing to the log.
    qmtest::LogCapture log;
    const std::string before = log.Text();
    EXPECT_EQ(ReleaseDisplay(), 0);
    EXPECT_EQ(ReleaseDisplay(), 0);
    EXPECT_EQ(log.Text(), before);
}

TEST_F(Spine, WindowIsCentredWithTheRequestedClientArea)
{
    RECT client;
    GetClientRect(mainWindow, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    POINT origin = {0, 0};
    ClientToScreen(mainWindow, &origin);
    // clientRect holds the 640 by 480 client area in screen coordinates. The outer window is
    // centred on the 1024 by 768 headless desktop.
    EXPECT_EQ(clientRect.left, origin.x);
    EXPECT_EQ(clientRect.top, origin.y);
    EXPECT_EQ(clientRect.right, origin.x + 640);
    EXPECT_EQ(clientRect.bottom, origin.y + 480);
    RECT outer;
    GetWindowRect(mainWindow, &outer);
    EXPECT_EQ(outer.left, (1024 - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (768 - (outer.bottom - outer.top)) / 2);
    // The system adds WS_VISIBLE once the window is shown.
    EXPECT_EQ((DWORD)GetWindowLongA(mainWindow, GWL_STYLE) & ~(DWORD)WS_VISIBLE,
              (DWORD)(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));

    // A move keeps clientRect on the client area.
    SetWindowPos(mainWindow, HWND_TOP, 10, 20, outer.right - outer.left, outer.bottom - outer.top, 0);
    // WM_MOVE is sent to WindowProc directly, and it must refresh clientRect from the client
    // area's new screen origin.
    WindowProc(mainWindow, WM_MOVE, 0, 0);
    origin = {0, 0};
    ClientToScreen(mainWindow, &origin);
    EXPECT_EQ(clientRect.left, origin.x);
    EXPECT_EQ(clientRect.top, origin.y);
}

} // namespace
