// timers.cpp -- SetTimer, KillTimer and the WM_TIMER messages they make
//
// Implemented features:
// - Window timers: SetTimer with a window and an id (setting an existing id
//   again restarts it with the new interval), KillTimer.
// - WM_TIMER (wParam the id) comes as the system makes it: only when nothing
//   else is queued for the caller, WM_PAINT included, once the interval has
//   passed on GetTickCount's clock since the timer was set or its last
//   WM_TIMER was taken; never more than one at a time per timer. A window's
//   timers end with it.
// Not supported (the call fails and says so on standard error): timers without
// a window and timer procedures (TIMERPROC).
#include "win32/window_state.h"

#include "common/say_once.h"
#include "host/host.h"

#include <windows.h>

#include <algorithm>

namespace w32::win32 {

// Windows raises an interval below USER_TIMER_MINIMUM to it.
constexpr UINT kMinimumInterval = 10; // ms

bool TakeTimer(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    if (!(first == 0 && last == 0) && !(first <= WM_TIMER && WM_TIMER <= last)) return false;
    WindowState& s = State();
    std::erase_if(s.timers, [](const Timer& t) { return !LiveWindow(t.hwnd); });
    const DWORD now = host::Current().Ticks();
    for (Timer& t : s.timers) {
        if (filter && filter != t.hwnd) continue;
        if (now - t.started < t.interval) continue;
        *out = MSG{t.hwnd, WM_TIMER, t.id, 0, now, {0, 0}};
        int x, y;
        host::Current().CursorPos(&x, &y);
        out->pt = POINT{x, y};
        if (remove) t.started = now;
        return true;
    }
    return false;
}

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (!hWnd || lpTimerFunc) {
        w32::SayOnce("SetTimer: only window timers without a timer procedure are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!LiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowState& s = State();
    const Timer timer{hWnd, nIDEvent, std::max(uElapse, kMinimumInterval), host::Current().Ticks()};
    auto same = std::find_if(s.timers.begin(), s.timers.end(),
                             [&](const Timer& t) { return t.hwnd == hWnd && t.id == nIDEvent; });
    if (same != s.timers.end())
        *same = timer;
    else
        s.timers.push_back(timer);
    return nIDEvent ? nIDEvent : 1;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    WindowState& s = State();
    const size_t removed = std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
