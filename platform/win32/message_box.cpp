// message_box.cpp -- MessageBoxA, a modal box over the application
//
// Implemented features: MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL,
// MB_RETRYCANCEL, MB_ABORTRETRYIGNORE with MB_DEFBUTTON1..3 and the icons;
// the answer comes from the host (the headless host: the script's `answer` or
// the default button; the sdl host: a real box). As on Windows, Return takes
// the default button; Escape and the close box take Cancel in a box that has
// one and OK in a box with only OK; in any other box (Yes/No, Abort/Retry/
// Ignore) they do nothing and the box stays up. A box the host cannot show
// makes MessageBoxA fail: 0, with the reason on standard error.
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

#include <stdio.h>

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

// The buttons of each MB_TYPEMASK value, left to right.
const struct {
    int count;
    host::BoxButton buttons[3];
} kButtonSets[] = {
    {1, {{IDOK, "OK"}}},
    {2, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}},
    {3, {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}},
    {3, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}},
    {2, {{IDYES, "Yes"}, {IDNO, "No"}}},
    {2, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}},
};

host::MessageBoxRequest Request(const char* text, const char* caption, UINT type)
{
    const auto& set = kButtonSets[type & MB_TYPEMASK];
    host::MessageBoxRequest box{text, caption, static_cast<unsigned>(type & MB_ICONMASK), set.count, {}, 0, 0};
    for (int i = 0; i < set.count; ++i) box.buttons[i] = set.buttons[i];
    // MB_DEFBUTTONn past the last button means the first.
    const unsigned def = (type & MB_DEFMASK) >> 8;
    box.defaultId = box.buttons[def < static_cast<unsigned>(set.count) ? def : 0].id;
    for (int i = 0; i < set.count; ++i)
        if (box.buttons[i].id == IDCANCEL) box.dismissId = IDCANCEL;
    if ((type & MB_TYPEMASK) == MB_OK) box.dismissId = IDOK;
    return box;
}

// How often a box that cannot be dismissed is shown again after the host
// reported it closed; a host that reports that without a user would otherwise
// keep the program here for ever.
constexpr int kShowsAfterClose = 1000;

// The host's answer, with a closed box mapped as Windows maps it; 0 when the
// box could not be shown.
int Ask(const host::MessageBoxRequest& box)
{
    for (int shows = 0; shows <= kShowsAfterClose; ++shows) {
        const int answer = host::Current().MessageBox(box);
        if (answer == host::kBoxNotShown) {
            fprintf(stderr, "w32: message box \"%s\": \"%s\" could not be shown; MessageBoxA fails\n", box.caption,
                    box.text);
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        if (answer != host::kBoxClosed) return answer;
        // The close box of a box without Cancel is disabled on Windows: the
        // box stays until a button is chosen.
        if (box.dismissId) return box.dismissId;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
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
    int answer = Ask(Request(lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType));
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
