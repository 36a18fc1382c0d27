// window_state.h -- the layer's windows, activation, focus and message queue state
//
// Shared by the files of platform/win32 only. One thread, so nothing is locked.
// An HWND is the address of a Window record; a record stays allocated (marked
// destroyed) until ResetLayer, so a stale HWND is recognised, never reused.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace w32::host {
struct Event;
}

namespace w32::win32 {

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
    HICON icon;
    HCURSOR cursor;
};

struct Window {
    uint32_t magic; // kWindowMagic while the record is a window of this layer
    bool destroyed;
    WindowClass cls;
    std::string title;
    DWORD style; // GWL_STYLE without the state bits below
    DWORD exStyle;
    int x, y;          // outer frame, desktop pixels (the restored placement while minimised)
    int width, height; // outer frame, pixels
    RECT inset;        // frame and caption around the client area, pixels per side (fixed at
                       // creation and by SetWindowPos, as the system computes it then)
    LONG userData;     // GWL_USERDATA
    bool destroying;   // DestroyWindow is sending WM_DESTROY
    bool visible;
    bool minimized;
    bool enabled;
    bool invalid;    // the client area needs painting (WM_PAINT pending)
    bool hostWindow; // this window is the one the host shows
};

constexpr uint32_t kWindowMagic = 0x57494E44; // "WIND"

// Desktop position of minimised windows, as the classic system parks them.
constexpr int kIconicPosition = -32000;

// A window timer (SetTimer): due once `interval` ms have passed since `started`.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval; // ms
    DWORD started; // GetTickCount when set or when its last WM_TIMER was taken
};

struct WindowState {
    std::vector<Window*> windows; // every record ever created (destroyed ones included)
    HWND active = nullptr;        // the active top-level window of the application
    HWND focus = nullptr;         // the window with the keyboard focus
    HWND capture = nullptr;       // the window that captured the mouse (SetCapture)
    std::deque<MSG> posted;       // PostMessageA, TranslateMessage
    std::deque<MSG> input;        // mouse and keyboard messages made from host events
    bool quitPending = false;
    int quitCode = 0;
    // Mouse state for MK_ flags and double clicks.
    unsigned buttons = 0; // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
    bool shift = false, control = false;
    int lastClickButton = -1;
    DWORD lastClickTime = 0;
    int lastClickX = 0, lastClickY = 0;
    int modalDepth = 0; // message boxes open
    std::vector<Timer> timers;
};

WindowState& State();

// The record behind a live (not destroyed) window, or nullptr.
Window* LiveWindow(HWND hwnd);
inline HWND ToHandle(Window* w)
{
    return reinterpret_cast<HWND>(w);
}

// Client rectangle of a window in desktop coordinates (empty at the iconic
// position while minimised).
RECT ClientRectOnDesktop(const Window* w);

// Tell the host where the window it shows is now.
void SyncHostFrame();
// The window that the host shows (mouse input goes there), or nullptr.
Window* HostWindow();
// Call a window procedure; 0 for a window that is gone.
LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The pixels of an icon handle from LoadIconA (nullptr: the system's default).
const uint32_t* IconPixels(HICON icon);
// Forget windows, queues, focus and cursor state without sending messages.
void ResetWindows();
void ResetCursor();

// Activation and focus in the system's message order.
void ActivateWindow(HWND hwnd, WORD how); // how: WA_ACTIVE or WA_CLICKACTIVE
void DeactivateApplication(bool otherApplication);
void SetFocusTo(HWND hwnd);
// Take the mouse capture away from whichever window holds it (WM_CAPTURECHANGED).
void EndCapture();

// Message queue helpers.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Take host events until some message is queued or the host has none (wait:
// block until one arrives). Returns false when waiting found nothing ever.
bool PumpHostEvents(bool wait);

// The WM_TIMER of a due timer that matches the filter (timers.cpp); with
// `remove` the timer starts its next interval.
bool TakeTimer(MSG* out, HWND filter, UINT first, UINT last, bool remove);

// A SIGTERM or SIGHUP that came since the last look: the session-end
// messages to the windows (session_end.cpp). Called wherever the program
// looks for or waits for messages.
void DeliverSessionEnd();

// Turn one host event into messages (input.cpp).
void TranslateHostEvent(const host::Event& event);
// Forget which keys are held.
void ResetKeys();

} // namespace w32::win32
