// window_manager.cpp -- window classes, top-level windows, placement, activation and focus
//
// Implemented features:
// - RegisterClassA (style, procedure, icon, cursor), CreateWindowExA of top-level
//   windows (WS_POPUP, WS_CAPTION, WS_BORDER, WS_DLGFRAME, WS_THICKFRAME;
//   WS_VISIBLE, WS_MINIMIZE and WS_DISABLED as initial states) with WM_NCCREATE
//   and WM_CREATE, DestroyWindow (WM_DESTROY, WM_NCDESTROY).
// - SetWindowLongA / GetWindowLongA for GWL_STYLE, GWL_EXSTYLE, GWL_USERDATA.
// - SetWindowPos (SWP_NOSIZE, NOMOVE, NOZORDER, NOACTIVATE, SHOWWINDOW,
//   HIDEWINDOW, FRAMECHANGED), ShowWindow (hide, show, show without
//   activation, minimise, restore), UpdateWindow, InvalidateRect.
// - Activation and focus in the system's order: WM_ACTIVATEAPP, WM_NCACTIVATE,
//   WM_ACTIVATE, then WM_KILLFOCUS / WM_SETFOCUS; DefWindowProcA gives the focus
//   to a window activated while not minimised.
// - GetClientRect, GetWindowRect, ClientToScreen, ScreenToClient,
//   GetSystemMetrics, IsIconic, IsWindow, IsWindowVisible, EnableWindow.
// Not supported: child windows (CreateWindowExA fails with
// ERROR_INVALID_PARAMETER), menus, z-order between windows, maximising.
//
// Frame sizes, in the style of the classic desktop: caption 19 pixels, dialog
// frame 3, sizing frame 4, thin border 1. A minimised window is parked at
// (-32000, -32000) with an empty client area, as the classic system does; its
// restored placement is kept and SetWindowPos while minimised changes that.
#include "win32/window_state.h"

#include "common/faults.h"
#include "common/say_once.h"
#include "host/host.h"

#include <strings.h>

#include <algorithm>

namespace w32::win32 {
namespace {

constexpr int kCaption = 19;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
// Outer size of a minimised window, used by GetWindowRect and by the WINDOWPOS that Minimize
// sends; its client area stays empty.
constexpr int kIconicWidth = 160;
constexpr int kIconicHeight = 24;

// Registered classes in registration order; ResetWindows clears them. Each window keeps its own
// copy of its class, so clearing leaves no window pointing here.
std::vector<WindowClass>& Classes()
{
    static std::vector<WindowClass> classes;
    return classes;
}

// Computes each side's frame from the style. The thickest frame bit wins: sizing 4, then dialog 3,
// then thin border 1. The top also gets the 19-pixel caption, but only when both bits of
// WS_CAPTION (WS_BORDER | WS_DLGFRAME) are set. Example: WS_CAPTION alone gives frame 3 and inset
// {3, 22, 3, 3}; adding WS_THICKFRAME gives {4, 23, 4, 4}; WS_BORDER alone gives {1, 1, 1, 1}.
RECT InsetFor(DWORD style)
{
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if (style & WS_DLGFRAME)
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = 1;
    int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    return RECT{frame, frame + caption, frame, frame};
}

// Matches names case-insensitively. A null name finds nothing. The returned pointer is into the
// vector, so a later RegisterClassA can move it; CreateWindowExA copies the class before
// returning.
WindowClass* FindClass(const char* name)
{
    if (!name) return nullptr;
    for (WindowClass& c : Classes())
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    return nullptr;
}

// `pos` lives on the caller's stack and is valid only during the call.
void SendPositionChange(Window* w, WINDOWPOS* pos)
{
    SendTo(ToHandle(w), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(pos));
}

// Minimise in the order the system uses: the window is parked, loses the
// activation and the focus (another application's window takes them), then
// hears that it moved and shrank.
void Minimize(Window* w, int cmd)
{
    HWND hwnd = ToHandle(w);
    // Already minimised: no messages at all.
    if (w->minimized) return;
    // A minimised window counts as visible, so a hidden one is marked shown first, with
    // WM_SHOWWINDOW but no position messages.
    if (!w->visible) {
        SendTo(hwnd, WM_SHOWWINDOW, TRUE, 0);
        w->visible = true;
    }
    // Only the message carries the iconic placement; w->x, y, width and height keep the restored
    // placement that Restore sends back.
    WINDOWPOS pos{
        hwnd, nullptr, kIconicPosition, kIconicPosition, kIconicWidth, kIconicHeight, SWP_NOZORDER | SWP_FRAMECHANGED};
    SendTo(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Set after WM_WINDOWPOSCHANGING, so the procedure still sees the old state during it;
    // SyncHostFrame then reports the minimised state to the host.
    w->minimized = true;
    SyncHostFrame();
    // SW_SHOWMINIMIZED activates the window while it is minimised, so WM_ACTIVATE carries the
    // minimised flag. The other commands treat minimising the active window as another application
    // taking over (WM_ACTIVATEAPP FALSE, focus cleared), or only drop the focus.
    if (cmd == SW_SHOWMINIMIZED) {
        ActivateWindow(hwnd, WA_ACTIVE);
    } else if (State().active == hwnd) {
        DeactivateApplication(true);
    } else if (State().focus == hwnd) {
        SetFocusTo(nullptr);
    }
    // The messages above run window procedures, which may destroy the window; then the last notice
    // is skipped.
    if (LiveWindow(hwnd)) SendPositionChange(w, &pos);
}

// Restore a minimised window. An active window gets its focus back once it
// has its size again.
void Restore(Window* w, bool activate)
{
    HWND hwnd = ToHandle(w);
    // Activation comes while still minimised, so WM_ACTIVATE has the minimised flag set and the
    // focus is not given yet; the last line gives it once the size is back.
    if (activate && State().active != hwnd) ActivateWindow(hwnd, WA_ACTIVE);
    if (!LiveWindow(hwnd)) return;
    // The restored placement is the one kept in the record while minimised, including any
    // SetWindowPos made meanwhile.
    WINDOWPOS pos{hwnd, nullptr, w->x, w->y, w->width, w->height, SWP_NOZORDER | SWP_FRAMECHANGED};
    SendTo(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w->minimized = false;
    // The client area comes back from empty, so it needs painting.
    w->invalid = true;
    SyncHostFrame();
    SendPositionChange(w, &pos);
    if (LiveWindow(hwnd) && State().active == hwnd && State().focus != hwnd) SetFocusTo(hwnd);
}

void Show(Window* w, bool activate)
{
    HWND hwnd = ToHandle(w);
    // First showing: WM_WINDOWPOSCHANGING says no move or size, but the later WM_WINDOWPOSCHANGED
    // drops those flags so the procedure learns its placement.
    if (!w->visible) {
        SendTo(hwnd, WM_SHOWWINDOW, TRUE, 0);
        WINDOWPOS pos{
            hwnd, nullptr, w->x, w->y, w->width, w->height, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW};
        SendTo(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        w->visible = true;
        w->invalid = true;
        SyncHostFrame();
        // A disabled window is shown but not activated.
        if (activate && w->enabled && State().active != hwnd) ActivateWindow(hwnd, WA_ACTIVE);
        // The first showing tells the window its size and place.
        pos.flags = SWP_NOZORDER | SWP_SHOWWINDOW;
        if (LiveWindow(hwnd)) SendPositionChange(w, &pos);
        return;
    }
    // Already visible: only the activation can change.
    if (activate && w->enabled && State().active != hwnd) ActivateWindow(hwnd, WA_ACTIVE);
}

void Hide(Window* w)
{
    HWND hwnd = ToHandle(w);
    // Hidden already: nothing is sent.
    if (!w->visible) return;
    SendTo(hwnd, WM_SHOWWINDOW, FALSE, 0);
    WINDOWPOS pos{
        hwnd, nullptr, w->x, w->y, w->width, w->height, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW};
    SendTo(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w->visible = false;
    SyncHostFrame();
    // Hiding the active window deactivates without WM_ACTIVATEAPP, because the application stays
    // the foreground one; a merely focused window only loses the focus.
    if (State().active == hwnd)
        DeactivateApplication(false);
    else if (State().focus == hwnd)
        SetFocusTo(nullptr);
    if (LiveWindow(hwnd)) SendPositionChange(w, &pos);
}

} // namespace

WindowState& State()
{
    // Never destroyed: window procedures may still run from the program's
    // static destructors, and the records stay reachable to the very end.
    static WindowState& state = *new WindowState;
    return state;
}

// Compares handles with record addresses before reading any record, so an unknown HWND is never
// dereferenced. The search is linear over every record ever made, destroyed ones included. The
// magic value and the destroyed flag decide liveness.
Window* LiveWindow(HWND hwnd)
{
    if (!hwnd) return nullptr;
    for (Window* w : State().windows)
        if (ToHandle(w) == hwnd) return (w->magic == kWindowMagic && !w->destroyed) ? w : nullptr;
    return nullptr;
}

// CreateWindowExA sets hostWindow only when no live host window exists, so at most one live record
// has it.
Window* HostWindow()
{
    for (Window* w : State().windows)
        if (!w->destroyed && w->hostWindow) return w;
    return nullptr;
}

LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (!w && !(message == WM_NCDESTROY)) return 0;
    if (!w) return 0;
    // The procedure was copied from the class at creation; a window with none falls back to
    // DefWindowProcA. A gone window gets 0 and no call.
    return w->cls.proc ? w->cls.proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

// Outer frame minus the inset, clamped so width and height stay at least zero. Example: x=100,
// y=50, 200x150, inset {3, 22, 3, 3} gives {103, 72, 297, 197}, a 194x125 client area. A 5x5
// window with that inset would give right 102, raised to 103.
RECT ClientRectOnDesktop(const Window* w)
{
    if (w->minimized) return RECT{kIconicPosition, kIconicPosition, kIconicPosition, kIconicPosition};
    RECT r{w->x + w->inset.left, w->y + w->inset.top, w->x + w->width - w->inset.right,
           w->y + w->height - w->inset.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Unlike ClientRectOnDesktop, this uses the restored placement even while minimised and passes the
// minimised state as its own flag.
void SyncHostFrame()
{
    Window* w = HostWindow();
    if (!w) return;
    RECT r{w->x + w->inset.left, w->y + w->inset.top, w->x + w->width - w->inset.right,
           w->y + w->height - w->inset.bottom};
    host::WindowFrame frame;
    frame.clientX = r.left;
    frame.clientY = r.top;
    frame.clientWidth = std::max<LONG>(0, r.right - r.left);
    frame.clientHeight = std::max<LONG>(0, r.bottom - r.top);
    frame.captioned = (w->style & WS_CAPTION) == WS_CAPTION;
    frame.visible = w->visible;
    frame.minimized = w->minimized;
    host::Current().SetWindowFrame(frame);
}

// Does nothing for a window already active or not live. With a live previous window, that window
// is deactivated, and WM_ACTIVATE's lParam is the new handle. With none, the application is
// becoming active, so the new window first gets WM_ACTIVATEAPP TRUE.
void ActivateWindow(HWND hwnd, WORD how)
{
    WindowState& s = State();
    Window* w = LiveWindow(hwnd);
    if (!w || s.active == hwnd) return;
    HWND old = s.active;
    if (Window* o = LiveWindow(old)) {
        SendTo(old, WM_NCACTIVATE, FALSE, 0);
        SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
    } else {
        SendTo(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    }
    // Set before the new window's messages, so GetActiveWindow inside them already returns it.
    s.active = hwnd;
    // The old window's procedure may have destroyed the new window.
    if (!LiveWindow(hwnd)) return;
    SendTo(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The high word of wParam is 1 while the window is minimised; DefWindowProcA uses this to
    // decide whether to give the focus.
    SendTo(hwnd, WM_ACTIVATE, MAKEWPARAM(how, w->minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// otherApplication is true when another application takes the activation, as in minimise and
// destroy; only then does WM_ACTIVATEAPP FALSE go out. Hide passes false.
void DeactivateApplication(bool otherApplication)
{
    WindowState& s = State();
    // Whatever the mouse was doing in the application is over.
    EndCapture();
    HWND old = s.active;
    if (Window* o = LiveWindow(old)) {
        SendTo(old, WM_NCACTIVATE, FALSE, 0);
        SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized ? 1 : 0), 0);
        if (otherApplication) SendTo(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    // Cleared after the messages, then the focus goes too, sending WM_KILLFOCUS to its holder.
    s.active = nullptr;
    SetFocusTo(nullptr);
}

// The new focus is stored before WM_KILLFOCUS, so GetFocus inside that message already returns it.
void SetFocusTo(HWND hwnd)
{
    WindowState& s = State();
    if (s.focus == hwnd) return;
    HWND old = s.focus;
    s.focus = hwnd;
    if (LiveWindow(old)) SendTo(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // If the WM_KILLFOCUS handler moved the focus again, WM_SETFOCUS is not sent to `hwnd`. A null
    // `hwnd` only takes the focus away.
    if (hwnd && s.focus == hwnd) SendTo(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Records are marked destroyed but kept allocated, so stale handles stay recognisable. The host
// window is closed without any window messages.
void ResetWindows()
{
    WindowState& s = State();
    for (Window* w : s.windows) {
        if (!w->destroyed && w->hostWindow) host::Current().CloseWindow();
        w->destroyed = true;
    }
    s.active = nullptr;
    s.focus = nullptr;
    s.capture = nullptr;
    s.posted.clear();
    s.input.clear();
    s.quitPending = false;
    s.quitCode = 0;
    s.buttons = 0;
    s.shift = s.control = false;
    s.lastClickButton = -1;
    s.modalDepth = 0;
    s.timers.clear();
    ResetKeys();
    Classes().clear();
}

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    // A class name and a procedure are required; only style, procedure, icon and cursor are kept,
    // and the name is copied.
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A second registration of a name, in any letter case, fails.
    if (FindClass(lpWndClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    Classes().push_back(WindowClass{lpWndClass->lpszClassName, lpWndClass->style, lpWndClass->lpfnWndProc,
                                    lpWndClass->hIcon, lpWndClass->hCursor});
    // The atom grows by one with each class; after ResetWindows clears the list, the numbers start
    // again.
    return static_cast<ATOM>(0xC000 + Classes().size());
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    // Starting the host first arms a session script's leading `fail` lines,
    // so that the first window of a run can be made to fail too.
    host::Current();
    // A scripted fault makes the call fail with the matching error before anything is created.
    int32_t fault;
    if (FaultDue("CreateWindowExA", &fault)) {
        SetLastError(Win32ErrorOf(fault));
        return nullptr;
    }
    WindowClass* cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (hWndParent || (dwStyle & WS_CHILD) || hMenu) {
        w32::SayOnce("CreateWindowExA: only top-level windows without a menu are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int desktopW, desktopH;
    host::Current().DesktopSize(&desktopW, &desktopH);
    // CW_USEDEFAULT in X puts the window at the desktop origin, whatever Y holds.
    if (X == CW_USEDEFAULT) X = Y = 0;
    // A default width also replaces the height with three quarters of the desktop. Example: a
    // 1024x768 desktop gives 768x576.
    if (nWidth == CW_USEDEFAULT) {
        nWidth = desktopW * 3 / 4;
        nHeight = desktopH * 3 / 4;
    }

    // The first live window becomes the one the host shows. If the host cannot open it, the call
    // fails before any record exists.
    const bool hostWindow = HostWindow() == nullptr;
    if (hostWindow && !host::Current().OpenWindow(lpWindowName ? lpWindowName : "")) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    Window* w = new Window{};
    w->magic = kWindowMagic;
    w->cls = *cls;
    w->title = lpWindowName ? lpWindowName : "";
    // State bits are held in the booleans, not the style. The window starts hidden and not
    // minimised; WS_MINIMIZE and WS_VISIBLE are applied after WM_CREATE.
    w->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_DISABLED);
    w->exStyle = dwExStyle;
    w->x = X;
    w->y = Y;
    w->width = std::max(0, nWidth);
    w->height = std::max(0, nHeight);
    w->inset = InsetFor(w->style);
    w->enabled = !(dwStyle & WS_DISABLED);
    w->hostWindow = hostWindow;
    // The record is listed before WM_NCCREATE, so LiveWindow and SendTo reach it during the
    // creation messages.
    State().windows.push_back(w);
    HWND hwnd = ToHandle(w);
    if (hostWindow) {
        const uint32_t* icon = IconPixels(cls->icon);
        if (icon) host::Current().SetIcon(icon);
        SyncHostFrame();
    }

    // Field order of CREATESTRUCTA: create parameter, instance, menu, parent, cy, cx, y, x, style,
    // name, class, extended style. Size and position are the adjusted values before clamping, and
    // the style still has its state bits.
    CREATESTRUCTA create{
        lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
        lpWindowName, lpClassName, dwExStyle};
    // A zero from WM_NCCREATE aborts creation. The window gets WM_NCDESTROY but no WM_DESTROY, and
    // its record stays as a destroyed one.
    if (!SendTo(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendTo(hwnd, WM_NCDESTROY, 0, 0);
        w->destroyed = true;
        if (hostWindow) host::Current().CloseWindow();
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // -1 from WM_CREATE goes through DestroyWindow, so the window hears WM_DESTROY and
    // WM_NCDESTROY.
    if (SendTo(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE.
    if (!LiveWindow(hwnd)) return nullptr;
    // Minimised without activation first. Minimize also marks it visible, so a following
    // WS_VISIBLE only activates it, with the minimised flag and so without the focus.
    if (dwStyle & WS_MINIMIZE) Minimize(w, SW_SHOWMINNOACTIVE);
    if (dwStyle & WS_VISIBLE) Show(w, true);
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A DestroyWindow from inside WM_DESTROY or WM_NCDESTROY returns at once, so the messages are
    // not repeated.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // The system hides the window first; with it goes the activation (no other
    // window of the application is left to take it) and the focus.
    if (w->visible) {
        // The hide sends only the two position messages, with no WM_SHOWWINDOW and no host frame
        // update.
        WINDOWPOS pos{
            hWnd, nullptr, w->x, w->y, w->width, w->height, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW};
        SendTo(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        w->visible = false;
        SendTo(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    if (State().active == hWnd)
        DeactivateApplication(true);
    else if (State().focus == hWnd)
        SetFocusTo(nullptr);
    if (State().capture == hWnd) EndCapture();
    SendTo(hWnd, WM_DESTROY, 0, 0);
    SendTo(hWnd, WM_NCDESTROY, 0, 0);
    // Marked destroyed only after WM_NCDESTROY, so the procedure can still reach its window during
    // both messages.
    w->destroyed = true;
    // Queued messages for the window are dropped here. Its timers go the next time TakeTimer
    // looks, since that drops timers of windows that are not live.
    auto forWindow = [hWnd](const MSG& m) { return m.hwnd == hWnd; };
    std::erase_if(State().posted, forWindow);
    std::erase_if(State().input, forWindow);
    // Closing the host window leaves the record allocated.
    if (w->hostWindow) host::Current().CloseWindow();
    return TRUE;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
    case GWL_STYLE:
        // Rebuilds the full style word from the stored style plus the visible, minimised and
        // disabled states.
        return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimized ? WS_MINIMIZE : 0)
                                 | (w->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default:
        w32::SayOnce("GetWindowLongA: only GWL_STYLE, GWL_EXSTYLE and GWL_USERDATA are supported");
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// The visibility, minimised and disabled states stay with the window: they
// change through ShowWindow and EnableWindow, not through the style word. The
// frame follows a new style at the next SetWindowPos, as on Windows.
LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read first, so GWL_STYLE returns it with its state bits. For an unsupported
    // index, GetWindowLongA has already set ERROR_INVALID_INDEX.
    LONG old = GetWindowLongA(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE: w->style = static_cast<DWORD>(dwNewLong) & ~(WS_VISIBLE | WS_MINIMIZE | WS_DISABLED); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(dwNewLong); break;
    case GWL_USERDATA: w->userData = dwNewLong; break;
    default: return 0;
    }
    // Clearing the error lets a caller tell a previous value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    return old;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // SWP_NOMOVE and SWP_NOSIZE take the current values instead of the arguments.
    WINDOWPOS pos{hWnd,
                  hWndInsertAfter,
                  (uFlags & SWP_NOMOVE) ? w->x : X,
                  (uFlags & SWP_NOMOVE) ? w->y : Y,
                  (uFlags & SWP_NOSIZE) ? w->width : cx,
                  (uFlags & SWP_NOSIZE) ? w->height : cy,
                  uFlags};
    // The procedure may edit `pos`, and the edited position and size are the ones applied. If it
    // destroys the window, the call returns FALSE.
    SendTo(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!LiveWindow(hWnd)) return FALSE;

    // The client rectangles before and after decide which changes are reported, not the caller's
    // flags.
    const RECT before = ClientRectOnDesktop(w);
    w->x = pos.x;
    w->y = pos.y;
    // Negative sizes become zero.
    w->width = std::max(0, pos.cx);
    w->height = std::max(0, pos.cy);
    // Every move or size recomputes the frame from the current style, as
    // WM_NCCALCSIZE does on Windows.
    if ((uFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) || (uFlags & SWP_FRAMECHANGED))
        w->inset = InsetFor(w->style);
    const RECT after = ClientRectOnDesktop(w);
    // A minimised window keeps its icon: the new placement is the restored one.
    UINT changed = uFlags & ~(SWP_NOMOVE | SWP_NOSIZE);
    if (w->minimized || (before.left == after.left && before.top == after.top)) changed |= SWP_NOMOVE;
    if (w->minimized
        || (before.right - before.left == after.right - after.left
            && before.bottom - before.top == after.bottom - after.top))
        changed |= SWP_NOSIZE;
    else if (w->visible)
        w->invalid = true;
    SyncHostFrame();

    // Visibility and activation change after the geometry. A window shown here also gets Show's
    // own WM_WINDOWPOSCHANGED before the one below.
    if (uFlags & SWP_HIDEWINDOW) {
        Hide(w);
    } else if ((uFlags & SWP_SHOWWINDOW) && !w->visible) {
        Show(w, !(uFlags & SWP_NOACTIVATE));
    } else if (!(uFlags & SWP_NOACTIVATE) && w->visible && w->enabled) {
        ActivateWindow(hWnd, WA_ACTIVE);
    }
    // Destroyed by a procedure during the call: it still succeeds, but no final notice is sent.
    if (!LiveWindow(hWnd)) return TRUE;
    pos.flags = changed;
    SendPositionChange(w, &pos);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is the visibility before the command, not success.
    const BOOL wasVisible = w->visible;
    switch (nCmdShow) {
    case SW_HIDE: Hide(w); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    // SW_MINIMIZE and SW_SHOWMINNOACTIVE differ only from SW_SHOWMINIMIZED: they do not activate.
    case SW_SHOWMINNOACTIVE: Minimize(w, nCmdShow); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
    case SW_SHOWNOACTIVATE: {
        const bool activate = nCmdShow != SW_SHOWNOACTIVATE;
        if (nCmdShow == SW_SHOWMAXIMIZED) w32::SayOnce("ShowWindow: SW_SHOWMAXIMIZED shows the window normally");
        // A hidden minimised window is marked visible with WM_SHOWWINDOW only; Restore then sends
        // the placement.
        if (w->minimized) {
            if (!w->visible) {
                SendTo(hWnd, WM_SHOWWINDOW, TRUE, 0);
                w->visible = true;
            }
            Restore(w, activate);
        } else {
            Show(w, activate);
        }
        break;
    }
    case SW_SHOW:
    case SW_SHOWNA: Show(w, nCmdShow == SW_SHOW); break;
    default:
        w32::SayOnce("ShowWindow: unsupported show command");
        SetLastError(ERROR_INVALID_PARAMETER);
        // An unknown command changes nothing; it sets an error and still returns the earlier
        // visibility.
        return wasVisible;
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent at once, bypassing the queue, only when something needs painting.
    if (w->visible && !w->minimized && w->invalid) SendTo(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    (void)lpRect; // the layer keeps one flag per window, not a region
    (void)bErase;
    // A null handle marks every live visible window.
    if (!hWnd) {
        for (Window* w : State().windows)
            if (!w->destroyed && w->visible) w->invalid = true;
        return TRUE;
    }
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Hidden windows stay unmarked, so showing them is what invalidates them.
    if (w->visible) w->invalid = true;
    return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    HWND old = State().focus;
    if (!hWnd) {
        SetFocusTo(nullptr);
        return old;
    }
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A disabled window cannot take the focus: null is returned and nothing changes.
    if (!w->enabled) return nullptr;
    // Focusing a window of an inactive application activates it first (the
    // activation itself then sets the focus through DefWindowProcA).
    if (State().active != hWnd) ActivateWindow(hWnd, WA_ACTIVE);
    // Set here only when the window survived the activation and the activation did not already
    // give it the focus, for example because it is minimised.
    if (LiveWindow(hWnd) && State().focus != hWnd) SetFocusTo(hWnd);
    return old;
}

HWND WINAPI GetFocus(void)
{
    // The stored handle may belong to a window destroyed since; such a handle reads as no focus.
    return LiveWindow(State().focus) ? State().focus : nullptr;
}

HWND WINAPI GetActiveWindow(void)
{
    return LiveWindow(State().active) ? State().active : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hWnd)
{
    HWND old = GetActiveWindow();
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Neither visibility nor the enabled state is checked here, unlike Show and SetWindowPos.
    ActivateWindow(hWnd, WA_ACTIVE);
    return old;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Returns whether the window was disabled before the call. No message is sent when the state
    // does not change.
    const BOOL wasDisabled = !w->enabled;
    if (w->enabled != (bEnable != FALSE)) {
        w->enabled = bEnable != FALSE;
        // The focus leaves a window being disabled before it hears WM_ENABLE.
        if (!w->enabled && State().focus == hWnd) SetFocusTo(nullptr);
        SendTo(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    Window* w = LiveWindow(hWnd);
    return w && w->enabled;
}

BOOL WINAPI IsIconic(HWND hWnd)
{
    Window* w = LiveWindow(hWnd);
    return w && w->minimized;
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    return LiveWindow(hWnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    Window* w = LiveWindow(hWnd);
    return w && w->visible;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    Window* w = LiveWindow(hWnd);
    if (!w || !lpRect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT r = ClientRectOnDesktop(w);
    *lpRect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Window* w = LiveWindow(hWnd);
    if (!w || !lpRect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A minimised window reports its iconic rectangle, not the restored placement kept in the
    // record.
    if (w->minimized)
        *lpRect =
            RECT{kIconicPosition, kIconicPosition, kIconicPosition + kIconicWidth, kIconicPosition + kIconicHeight};
    else
        *lpRect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    Window* w = LiveWindow(hWnd);
    if (!w || !lpPoint) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For a minimised window the offset is the iconic position, -32000 on each axis.
    RECT r = ClientRectOnDesktop(w);
    lpPoint->x += r.left;
    lpPoint->y += r.top;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    Window* w = LiveWindow(hWnd);
    if (!w || !lpPoint) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT r = ClientRectOnDesktop(w);
    lpPoint->x -= r.left;
    lpPoint->y -= r.top;
    return TRUE;
}

int WINAPI GetSystemMetrics(int nIndex)
{
    int w, h;
    switch (nIndex) {
    case SM_CXSCREEN: host::Current().DesktopSize(&w, &h); return w;
    case SM_CYSCREEN: host::Current().DesktopSize(&w, &h); return h;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizingFrame;
    // Double-click tolerance in pixels.
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    // Unknown metrics return 0 and are reported once on standard error.
    default: w32::SayOnce("GetSystemMetrics: unknown index (0 returned)"); return 0;
    }
}
