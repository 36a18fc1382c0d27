// message_box.cpp -- MessageBoxA, a modal box over the application
//
// Implemented features: MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL,
// MB_RETRYCANCEL, MB_ABORTRETRYIGNORE with MB_DEFBUTTON1..3 and the icons;
// the answer comes from the host (the headless host: the script's `answer` or
// the default button; the sdl host: a real box).
//
// While the box is up it is the active window: the application's active
// window loses the activation and the focus (WM_NCACTIVATE, WM_ACTIVATE
// WA_INACTIVE, WM_KILLFOCUS), the owner is disabled (WM_ENABLE) and the box's
// own loop dispatches the thread's messages, so window procedures run
// meanwhile (WM_PAINT included). Afterwards the owner is enabled again, the
// window activated before gets activation and focus back, and the part of the
// owner the box covered needs painting. A WM_QUIT seen by the box's loop ends
// it and is posted again for the caller's loop, as on Windows.
#include "win32/window_state.h"

#include "common/say_once.h"
#include "host/host.h"

#include <windows.h>

#include <set>

using namespace w32;
using namespace w32::win32;

namespace {

// Dispatch what is queued now, each window's WM_PAINT at most once (a window
// procedure that never validates would otherwise keep the box busy forever).
// Returns false when WM_QUIT was taken.
bool DispatchPending(int* quitCode)
{
    std::set<HWND> painted;
    MSG msg;
    for (int guard = 0; guard < 100000; ++guard) {
        WindowState& s = State();
        if (s.posted.empty() && s.input.empty() && !s.quitPending) {
            // Only WM_PAINT can be left.
            if (!PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) || painted.count(msg.hwnd)) return true;
            painted.insert(msg.hwnd);
            DispatchMessageA(&msg);
            continue;
        }
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
        if (msg.message == WM_QUIT) {
            *quitCode = static_cast<int>(msg.wParam);
            return false;
        }
        if (msg.message == WM_PAINT) {
            if (painted.count(msg.hwnd)) continue;
            painted.insert(msg.hwnd);
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

} // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    WindowState& s = State();
    if (hWnd && !LiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const UINT buttons = uType & MB_TYPEMASK;
    if (buttons > MB_RETRYCANCEL) {
        w32::SayOnce("MessageBoxA: unsupported button set");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ++s.modalDepth;
    // The box takes the activation (and with it the focus) before the owner
    // is disabled, so the owner hears WM_KILLFOCUS after WM_ACTIVATE.
    HWND previous = s.active;
    if (previous) DeactivateApplication(false);
    const bool disabledOwner = hWnd && IsWindowEnabled(hWnd);
    if (disabledOwner) EnableWindow(hWnd, FALSE);

    int quitCode = 0;
    bool quit = !DispatchPending(&quitCode);
    int answer = host::Current().MessageBox(lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType);
    if (!quit) quit = !DispatchPending(&quitCode);

    if (disabledOwner && LiveWindow(hWnd)) EnableWindow(hWnd, TRUE);
    --s.modalDepth;
    Window* back = LiveWindow(previous);
    if (back && back->visible && back->enabled && !back->minimized && !s.active) ActivateWindow(previous, WA_ACTIVE);
    if (Window* owner = LiveWindow(hWnd ? hWnd : previous))
        if (owner->visible) owner->invalid = true;
    if (quit) PostQuitMessage(quitCode);
    return answer;
}
