// window_proc.cpp -- WindowProc: activation, focus, moves, Escape, restore; the rest goes to the SCREEN
#include "shell/window_proc.h"

#include "app/log.h"
#include "app/main_window.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "shell/main_loop.h"
#include "shell/save_command.h"
#include "shell/update_frame.h"

// After a restore the device is gone; keep asking until it comes back or the
// user gives up, which ends the program in order.
static void RestoreDevice(HWND window)
{
    for (;;) {
        if (RecreateDisplay() >= 0) return;
        int answer =
            MessageBoxA(window, "Direct3D7 FAILED!\nTry again?", APP_TITLE, MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR);
        if (answer != IDYES) {
            if (saveMode) AskBeforeFatalEnd(window);
            PostMessageA(window, WM_DESTROY, 0, 0);
            return;
        }
    }
}

// A quick second click arrives as a double click; the controls know presses
// only, and a double click is the press it also is.
static UINT AsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    default: return message;
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled;
    if (saveMode && SaveModeMessage(window, message, wParam, lParam, &handled)) return handled;
    const UINT forwarded = AsPress(message);
    switch (forwarded) {
    case WM_DESTROY:
        ReleaseDisplay();
        CloseLog();
        ClipCursor(nullptr);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        if (!displayMode.fullScreen) UpdateClientRect();
        break;
    case WM_ACTIVATE:
        // Only minimisation counts; which kind of activation it was does not.
        active = HIWORD(wParam) == 0 ? 1 : 0;
        break;
    case WM_SETFOCUS:
        active = 1;
        SetCursor(nullptr);
        break;
    case WM_KILLFOCUS:
        active = 0;
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        break;
    case WM_PAINT:
        // While active the main loop draws; otherwise (a message box in front,
        // another window focused) the system asks for the picture here.
        if (!active && DDSBackBuffer) {
            int32_t result = UpdateFrame();
            if (result < 0) EndOnFailedFrame(window, result, 159);
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_RESTORE) RestoreDevice(window);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The mouse is the window's from a press until every button is up, so
        // that the control that took the press hears its release even when it
        // happens outside the window.
        SetCapture(window);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
        break;
    }
    // No message reaches the controls while there is no device to draw with.
    if (DDSBackBuffer) SEND(&SCREEN, forwarded, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
