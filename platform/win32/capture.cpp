// capture.cpp -- mouse capture: SetCapture, ReleaseCapture, GetCapture
//
// Implemented features:
// - While a window holds the capture, mouse messages go to it when the cursor
//   is over its client area, and also outside it while a button is down (the
//   press began in the window), with client coordinates that may lie outside
//   the client area; the wheel still goes to the focus window (input.cpp).
// - The window losing the capture hears WM_CAPTURECHANGED (lParam: the window
//   that takes it, or NULL): on SetCapture by another window, ReleaseCapture,
//   and when the application loses the activation (another application, or a
//   message box, which cancels the owner's modes as the system does).
// - A destroyed window's capture ends with it.
#include "win32/window_state.h"

#include <windows.h>

namespace w32::win32 {

void EndCapture()
{
    WindowState& s = State();
    HWND old = s.capture;
    if (!old) return;
    s.capture = nullptr;
    SendTo(old, WM_CAPTURECHANGED, 0, 0);
}

} // namespace w32::win32

using namespace w32::win32;

HWND WINAPI SetCapture(HWND hWnd)
{
    WindowState& s = State();
    HWND old = LiveWindow(s.capture) ? s.capture : nullptr;
    if (!LiveWindow(hWnd) || hWnd == old) return old;
    s.capture = hWnd;
    if (old) SendTo(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL WINAPI ReleaseCapture(void)
{
    EndCapture();
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    return LiveWindow(State().capture) ? State().capture : nullptr;
}
