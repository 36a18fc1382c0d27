// message_queue.cpp -- the thread's message queue and DefWindowProcA
//
// Implemented features:
// - PeekMessageA (PM_NOREMOVE, PM_REMOVE, PM_NOYIELD; window and range
//   filters), GetMessageA (0 on WM_QUIT), WaitMessage, PostMessageA (to a
//   window or the thread), SendMessageA (a direct call: one thread),
//   PostQuitMessage, TranslateMessage (WM_CHAR for character keys),
//   DispatchMessageA.
// - Retrieval order as the system's: posted messages, then input, then
//   WM_QUIT, then WM_PAINT for a window that needs painting, then WM_TIMER
//   (timers.cpp). WM_PAINT is made while the window is invalid and stops once
//   DefWindowProcA has validated it.
// - DefWindowProcA: WM_CLOSE destroys the window (so WM_DESTROY is sent);
//   WM_SYSCOMMAND SC_MINIMIZE, SC_RESTORE and SC_CLOSE do what the system does;
//   WM_ACTIVATE gives the focus to a window activated while not minimised;
//   WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; WM_PAINT validates;
//   WM_SETCURSOR sets the class cursor; WM_MOUSEACTIVATE activates;
//   WM_QUERYENDSESSION lets the session end.
// - A SIGTERM or SIGHUP is heard whenever the program looks for or waits for
//   messages (session_end.cpp).
//
// WaitMessage returns at once while anything is queued, also a message that an
// earlier PeekMessageA has already seen: a Peek(PM_NOREMOVE) / WaitMessage
// loop therefore never stalls (Windows would wait for a newer message).
#include "win32/window_state.h"

#include "common/say_once.h"
#include "host/host.h"

#include <windows.h>

namespace w32::win32 {
namespace {

bool Matches(const MSG& m, HWND filter, UINT first, UINT last)
{
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) return false;
    } else if (filter && m.hwnd != filter) {
        return false;
    }
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool TakeFrom(std::deque<MSG>& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

void Stamp(MSG* m)
{
    m->time = host::Current().Ticks();
    int x, y;
    host::Current().CursorPos(&x, &y);
    m->pt = POINT{x, y};
}

bool FindPaint(MSG* out, HWND filter, UINT first, UINT last)
{
    for (Window* w : State().windows) {
        if (w->destroyed || !w->visible || w->minimized || !w->invalid) continue;
        MSG m{ToHandle(w), WM_PAINT, 0, 0, 0, {0, 0}};
        if (!Matches(m, filter, first, last)) continue;
        Stamp(&m);
        *out = m;
        return true;
    }
    return false;
}

bool AnythingQueued()
{
    WindowState& s = State();
    if (!s.posted.empty() || !s.input.empty() || s.quitPending) return true;
    for (Window* w : s.windows)
        if (!w->destroyed && w->visible && !w->minimized && w->invalid) return true;
    MSG timer;
    return TakeTimer(&timer, nullptr, 0, 0, false);
}

// Which character a key gives, for TranslateMessage; 0 for none.
WPARAM CharacterOf(WPARAM vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    default: return 0;
    }
}

} // namespace

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{hwnd, message, wParam, lParam, 0, {0, 0}};
    Stamp(&m);
    State().input.push_back(m);
}

bool PumpHostEvents(bool wait)
{
    // Input is taken one event at a time, only while the queue is empty, so
    // that the cursor position a message handler reads is the one of its own
    // event.
    WindowState& s = State();
    host::Event e;
    while (s.posted.empty() && s.input.empty()) {
        if (!host::Current().NextEvent(&e, wait)) return false;
        TranslateHostEvent(e);
        if (wait) return true;
    }
    return true;
}

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg) return FALSE;
    DeliverSessionEnd();
    WindowState& s = State();
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    // A message box's own loop only works off what is queued: the host's
    // input (and a script's next commands) waits until the box is answered.
    if (s.posted.empty() && s.input.empty() && s.modalDepth == 0) {
        PumpHostEvents(false);
        DeliverSessionEnd(); // a signal that came meanwhile is heard before anything else
    }
    if (TakeFrom(s.posted, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
    if (TakeFrom(s.input, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
    // WM_QUIT comes whatever the range, once nothing else is posted.
    if (s.quitPending && (!hWnd || hWnd == reinterpret_cast<HWND>(-1))) {
        *lpMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, {0, 0}};
        Stamp(lpMsg);
        if (remove) s.quitPending = false;
        return TRUE;
    }
    if (FindPaint(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax)) return TRUE;
    return TakeTimer(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove);
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !LiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        if (PeekMessageA(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) return lpMsg->message != WM_QUIT;
        if (!host::Current().InputCanArrive()) {
            w32::SayOnce("GetMessageA: nothing is queued and no input can arrive (headless host without a script)");
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        PumpHostEvents(true);
    }
}

BOOL WINAPI WaitMessage(void)
{
    DeliverSessionEnd();
    if (AnythingQueued()) return TRUE;
    if (!host::Current().InputCanArrive()) return FALSE;
    // One blocking look at the host; an idle wake-up is allowed, the caller
    // looks again.
    PumpHostEvents(true);
    return TRUE;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !LiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m{hWnd, Msg, wParam, lParam, 0, {0, 0}};
    Stamp(&m);
    State().posted.push_back(m);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!LiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendTo(hWnd, Msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int nExitCode)
{
    State().quitPending = true;
    State().quitCode = nExitCode;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg) return FALSE;
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_KEYUP && lpMsg->message != WM_SYSKEYDOWN
        && lpMsg->message != WM_SYSKEYUP)
        return FALSE;
    if (lpMsg->message == WM_KEYDOWN) {
        WPARAM ch = CharacterOf(lpMsg->wParam, State().shift);
        if (ch) {
            // Ahead of later input, as the system posts it.
            MSG m{lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam, lpMsg->time, lpMsg->pt};
            State().posted.push_back(m);
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd) return 0;
    if (!LiveWindow(lpMsg->hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendTo(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hWnd);
    if (!w) return 0;
    switch (Msg) {
    case WM_NCCREATE: return TRUE;
    case WM_QUERYENDSESSION: return TRUE; // the session may end
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
        case SC_CLOSE: SendTo(hWnd, WM_CLOSE, 0, 0); break;
        default: w32::SayOnce("DefWindowProcA: WM_SYSCOMMAND other than minimise, restore and close is ignored");
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hWnd);
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_PAINT: w->invalid = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && w->cls.cursor) {
            SetCursor(w->cls.cursor);
            return TRUE;
        }
        return FALSE;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        RECT client = ClientRectOnDesktop(w);
        if (!(pos->flags & SWP_NOSIZE))
            SendTo(hWnd, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                   MAKELPARAM(client.right - client.left, client.bottom - client.top));
        if (!(pos->flags & SWP_NOMOVE) && LiveWindow(hWnd))
            SendTo(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<SHORT>(client.left), static_cast<SHORT>(client.top)));
        return 0;
    }
    default: return 0;
    }
}
