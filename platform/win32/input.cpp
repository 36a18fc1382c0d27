// input.cpp -- host events become window messages
//
// Implemented features:
// - Mouse: WM_MOUSEMOVE and the button messages go to the host's window when
//   the cursor is over its client area (client coordinates in lParam, MK_ flags
//   in wParam), preceded by WM_SETCURSOR; a press on an inactive window first
//   sends WM_MOUSEACTIVATE and activates it (WA_CLICKACTIVE). With CS_DBLCLKS a
//   second press of the same button within 500 ms and 4 pixels becomes
//   WM_xBUTTONDBLCLK. Nothing reaches a disabled window (a message box is up).
//   A window that captured the mouse gets it as capture.cpp says.
// - WM_MOUSEWHEEL to the focus window: delta in HIWORD(wParam), MK_ flags in
//   LOWORD, desktop coordinates in lParam.
// - Keys: WM_KEYDOWN / WM_KEYUP to the focus window (none: the key goes to
//   another application, so it is dropped), with repeat count 1, the previous
//   state in bit 30 and the transition state in bit 31 of lParam. GetKeyState
//   of any key (VK_CONTROL and VK_SHIFT included).
// - Focus lost / regained, minimise and restore, the close box: the messages
//   the system sends (the last three as WM_SYSCOMMAND, which the window
//   procedure passes on to DefWindowProcA).
#include "win32/window_state.h"

#include "host/host.h"

#include <windows.h>

#include <bitset>
#include <cstdlib>

namespace w32::win32 {
namespace {

constexpr DWORD kDoubleClickTime = 500; // ms
constexpr int kDoubleClickSize = 4;     // pixels, the whole width of the box around the first click

std::bitset<256>& KeysDown()
{
    static std::bitset<256> keys;
    return keys;
}

// Each press of a key flips its toggle state (the low bit of GetKeyState).
std::bitset<256>& KeysToggled()
{
    static std::bitset<256> keys;
    return keys;
}

WPARAM MouseFlags()
{
    const WindowState& s = State();
    return s.buttons | (s.shift ? MK_SHIFT : 0) | (s.control ? MK_CONTROL : 0);
}

unsigned ButtonFlag(int button)
{
    return button == host::ButtonLeft ? MK_LBUTTON : button == host::ButtonRight ? MK_RBUTTON : MK_MBUTTON;
}

UINT DownMessage(int button)
{
    return button == host::ButtonLeft ? WM_LBUTTONDOWN : button == host::ButtonRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}

// The window that takes mouse input at desktop point (x, y), and the client
// point: the window under the cursor, or the one that captured the mouse,
// which also hears of the cursor outside it while a button is held.
// *outside: the point lies outside the target's client area.
Window* MouseTarget(int x, int y, bool buttonHeld, POINT* client, bool* outside)
{
    Window* under = HostWindow();
    if (under) {
        RECT r = ClientRectOnDesktop(under);
        if (!under->visible || under->minimized || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            under = nullptr;
    }
    Window* target = under;
    if (Window* captor = LiveWindow(State().capture); captor && (captor == under || buttonHeld)) target = captor;
    if (!target) return nullptr;
    RECT r = ClientRectOnDesktop(target);
    client->x = x - r.left;
    client->y = y - r.top;
    *outside = target != under;
    return target;
}

void MouseButton(const host::Event& e, bool down)
{
    WindowState& s = State();
    const unsigned flag = ButtonFlag(e.button);
    const bool held = s.buttons != 0 || down;
    if (down)
        s.buttons |= flag;
    else
        s.buttons &= ~flag;
    POINT p;
    bool outside;
    Window* w = MouseTarget(e.x, e.y, held, &p, &outside);
    if (!w || !w->enabled) return;
    HWND hwnd = ToHandle(w);
    UINT message = down ? DownMessage(e.button) : DownMessage(e.button) + 1;
    if (outside) {
        // Captured: no activation, no cursor shape, no double click.
        PostInput(hwnd, message, MouseFlags(), MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
        return;
    }
    if (down && s.active != hwnd) {
        LRESULT how = SendTo(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, message));
        if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) ActivateWindow(hwnd, WA_CLICKACTIVE);
        if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
        if (!LiveWindow(hwnd)) return;
    }
    SendTo(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, message));
    if (!LiveWindow(hwnd)) return;
    if (down && (w->cls.style & CS_DBLCLKS)) {
        const DWORD now = host::Current().Ticks();
        const bool near = std::abs(e.x - s.lastClickX) <= kDoubleClickSize / 2
                          && std::abs(e.y - s.lastClickY) <= kDoubleClickSize / 2;
        if (s.lastClickButton == e.button && now - s.lastClickTime <= kDoubleClickTime && near) {
            message += 2;           // WM_xBUTTONDBLCLK
            s.lastClickButton = -1; // a third click starts anew
        } else {
            s.lastClickButton = e.button;
            s.lastClickTime = now;
            s.lastClickX = e.x;
            s.lastClickY = e.y;
        }
    }
    PostInput(hwnd, message, MouseFlags(), MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
}

void Key(unsigned vk, bool down)
{
    WindowState& s = State();
    vk &= 0xFF;
    if (vk == VK_SHIFT) s.shift = down;
    if (vk == VK_CONTROL) s.control = down;
    const bool wasDown = KeysDown()[vk];
    KeysDown()[vk] = down;
    if (down && !wasDown) KeysToggled().flip(vk);
    Window* w = LiveWindow(s.focus);
    if (!w || !w->enabled) return;
    LPARAM lParam = 1 | (wasDown ? (1 << 30) : 0) | (down ? 0 : (1u << 31));
    PostInput(ToHandle(w), down ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
}

} // namespace

void ResetKeys()
{
    KeysDown().reset();
    KeysToggled().reset();
}

void TranslateHostEvent(const host::Event& e)
{
    WindowState& s = State();
    Window* hw = HostWindow();
    HWND hwnd = hw ? ToHandle(hw) : nullptr;
    switch (e.kind) {
    case host::EventKind::MouseMove: {
        POINT p;
        bool outside;
        Window* w = MouseTarget(e.x, e.y, s.buttons != 0, &p, &outside);
        if (!w || !w->enabled) return;
        if (!outside)
            SendTo(ToHandle(w), WM_SETCURSOR, reinterpret_cast<WPARAM>(ToHandle(w)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (LiveWindow(ToHandle(w)))
            PostInput(ToHandle(w), WM_MOUSEMOVE, MouseFlags(),
                      MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
        return;
    }
    case host::EventKind::ButtonDown: MouseButton(e, true); return;
    case host::EventKind::ButtonUp: MouseButton(e, false); return;
    case host::EventKind::Wheel: {
        Window* w = LiveWindow(s.focus);
        if (!w || !w->enabled) return;
        int x, y;
        host::Current().CursorPos(&x, &y);
        PostInput(ToHandle(w), WM_MOUSEWHEEL, MAKEWPARAM(MouseFlags(), static_cast<SHORT>(e.delta)),
                  MAKELPARAM(static_cast<SHORT>(x), static_cast<SHORT>(y)));
        return;
    }
    case host::EventKind::KeyDown: Key(e.vk, true); return;
    case host::EventKind::KeyUp: Key(e.vk, false); return;
    case host::EventKind::FocusLost:
        if (s.active) DeactivateApplication(true);
        return;
    case host::EventKind::FocusGained:
        // While a message box is up, the box takes the activation back, not the window.
        if (hw && hw->visible && !hw->minimized && hw->enabled && s.modalDepth == 0 && s.active != hwnd)
            ActivateWindow(hwnd, WA_ACTIVE);
        return;
    case host::EventKind::Minimized:
        if (hw && hw->visible && !hw->minimized && hw->enabled) PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    case host::EventKind::Restored:
        if (hw && hw->minimized && hw->enabled) PostMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        return;
    case host::EventKind::CloseRequested:
        if (hw && hw->enabled) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
}

} // namespace w32::win32

// The state as of the input translated so far, as the thread's key state is:
// the high bit while the key is down, the low bit its toggle.
SHORT WINAPI GetKeyState(int nVirtKey)
{
    const unsigned vk = static_cast<unsigned>(nVirtKey) & 0xFF;
    return static_cast<SHORT>((w32::win32::KeysDown()[vk] ? 0x8000 : 0) | (w32::win32::KeysToggled()[vk] ? 1 : 0));
}
