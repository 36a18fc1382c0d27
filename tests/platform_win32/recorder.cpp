// recorder.cpp -- a window for the tests that records what its procedure receives
#include "recorder.h"

#include <stdio.h>

int active = 0;

std::vector<Received>& Log()
{
    // Built on first call, so any code that logs before main or during static setup still finds
    // it.
    static std::vector<Received> log;
    return log;
}

namespace {

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before handling, so messages sent while CreateWindowExA is still running, such as
    // WM_CREATE, appear too.
    Log().push_back({message, wParam, lParam});
    switch (message) {
    // The high word is the minimised flag, so this sets 1 whenever it is zero, even if the low
    // word reports deactivation.
    case WM_ACTIVATE: active = HIWORD(wParam) == 0; break;
    case WM_SETFOCUS: active = 1; break;
    case WM_KILLFOCUS: active = 0; break;
    // Quit code 7 is what Drain leaves queued for the test; returning here skips DefWindowProcA.
    case WM_DESTROY: PostQuitMessage(7); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* Name(UINT m)
{
    switch (m) {
    case WM_CREATE: return "CREATE";
    case WM_DESTROY: return "DESTROY";
    case WM_MOVE: return "MOVE";
    case WM_SIZE: return "SIZE";
    case WM_ACTIVATE: return "ACTIVATE";
    case WM_SETFOCUS: return "SETFOCUS";
    case WM_KILLFOCUS: return "KILLFOCUS";
    case WM_ENABLE: return "ENABLE";
    case WM_PAINT: return "PAINT";
    case WM_CLOSE: return "CLOSE";
    case WM_SHOWWINDOW: return "SHOWWINDOW";
    case WM_ACTIVATEAPP: return "ACTIVATEAPP";
    case WM_NCACTIVATE: return "NCACTIVATE";
    case WM_SYSCOMMAND: return "SYSCOMMAND";
    case WM_NCDESTROY: return "NCDESTROY";
    default: return "?";
    }
}

} // namespace

std::string Trace(std::initializer_list<UINT> kinds)
{
    std::string out;
    for (const Received& r : Log()) {
        bool wanted = false;
        // Matches if any listed kind equals the message; a kind listed twice changes nothing.
        for (UINT k : kinds) wanted |= k == r.message;
        if (!wanted) continue;
        if (!out.empty()) out += ' ';
        out += Name(r.message);
        if (r.message == WM_ACTIVATE) {
            char args[32];
            // WM_ACTIVATE with wParam 1 from a window that is not minimised gives "ACTIVATE(1,0)".
            snprintf(args, sizeof args, "(%u,%u)", (unsigned)LOWORD(r.wParam), (unsigned)HIWORD(r.wParam));
            out += args;
        } else if (r.message == WM_SIZE || r.message == WM_ACTIVATEAPP || r.message == WM_NCACTIVATE
                   || r.message == WM_SHOWWINDOW || r.message == WM_ENABLE) {
            char args[32];
            snprintf(args, sizeof args, "(%u)", (unsigned)r.wParam);
            out += args;
        }
    }
    return out;
}

void Drain()
{
    MSG msg;
    // The 1000 cap ends the loop even if dispatching keeps posting new messages.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // PeekMessageA already removed WM_QUIT, so it is posted again with its code.
            PostQuitMessage((int)msg.wParam); // leave it for the test to see
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void WindowTest::SetUp()
{
    w32::UseHeadlessHost(1024, 768);
    w32::ResetLayer();
    // The log and `active` are globals and keep their values between tests, so they are reset
    // here.
    Log().clear();
    active = 0;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Recorder";
    ASSERT_NE(RegisterClassA(&wc), 0);
}

void WindowTest::TearDown()
{
    w32::ResetLayer();
}

HWND WindowTest::CreateRecordedWindow(DWORD style, int x, int y, int w, int h)
{
    HWND hwnd = CreateWindowExA(0, "Recorder", "Recorder", style, x, y, w, h, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    // Stored even when creation fails and the handle is null.
    window = hwnd;
    return hwnd;
}
