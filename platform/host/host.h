// host.h -- the floor under the layer: what a host (sdl, headless) provides
//
// The Win32, GDI, DirectDraw and Direct3D code of the layer reaches the outside
// world only through this interface. Hosts translate (events in, pixels out);
// the layer decides (message queue, focus, activation, window procedure calls).
// The host is chosen once by W32_HOST ("sdl", the default, or "headless").
//
// Coordinates: desktop (screen) pixels unless a field says client.
#pragma once

#include <stdint.h>

namespace w32::host {

enum class EventKind {
    MouseMove,      // x, y: cursor in desktop coordinates
    ButtonDown,     // button; x, y
    ButtonUp,       // button; x, y
    Wheel,          // delta: notches × 120, positive away from the user
    KeyDown,        // vk: virtual-key code
    KeyUp,          // vk
    FocusLost,      // another window took the focus
    FocusGained,    // the focus came back
    Minimized,      // the user minimised the window
    Restored,       // the user restored the minimised window
    CloseRequested, // the window's close box was clicked
};

enum Button { ButtonLeft = 0, ButtonRight = 1, ButtonMiddle = 2 };

struct Event {
    EventKind kind;
    int x = 0, y = 0;
    int button = 0;
    int delta = 0;
    unsigned vk = 0;
};

// A message box as the layer asks a host to show it.
struct BoxButton {
    int id;            // IDOK, IDCANCEL, IDYES ...
    const char* label; // "OK", "Cancel", "Yes" ...
};
struct MessageBoxRequest {
    const char* text;
    const char* caption;
    unsigned icon; // MB_ICONERROR, MB_ICONQUESTION ... (0: none)
    int count;     // buttons, 1 to 3, left to right
    BoxButton buttons[3];
    int defaultId; // the button Return takes
    int dismissId; // the button Escape and the close box take; 0: they do nothing
};
constexpr int kBoxClosed = -1;  // closed without a button (the close box, or Escape where the host cannot tell)
constexpr int kBoxNotShown = 0; // the host could not show the box

struct WindowFrame {
    int clientX, clientY;          // client area origin, desktop coordinates
    int clientWidth, clientHeight; // pixels
    bool captioned;                // WS_CAPTION: a title bar and frame around the client area
    bool visible;
    bool minimized; // shown as an icon; the client fields keep the restored placement
};

// Rows first ... end - 1 of a picture.
struct RowBand {
    int first, end;
};

class Host {
public:
    virtual ~Host() = default;
    virtual const char* Name() const = 0;

    // The desktop in pixels; in full screen the current display mode.
    virtual void DesktopSize(int* width, int* height) = 0;

    // The one top-level window. Title and icon come once; the frame changes often.
    // False when no window can be shown (no display): CreateWindowExA fails then.
    virtual bool OpenWindow(const char* title) = 0;
    virtual void CloseWindow() = 0;
    virtual void SetWindowFrame(const WindowFrame& frame) = 0;
    virtual void SetIcon(const uint32_t* argb32x32) = 0; // 32 × 32 pixels, 0xAARRGGBB
    virtual void SetTitle(const char* title) = 0;        // SetWindowTextA of the shown window

    // Exclusive full screen at a mode (the sdl host scales, it never changes the
    // monitor's real mode), and back to the desktop.
    virtual bool EnterFullScreen(int width, int height) = 0;
    virtual void LeaveFullScreen() = 0;

    // What the window's client area shows now: RGB565 pixels, pitch in pixels.
    virtual void Present(const uint16_t* pixels, int pitch, int width, int height) = 0;
    // The same with what the caller knows of the change: only the rows in
    // `bands` (top to bottom, `count` of them) may differ from the picture of
    // the present numbered `since`, a number an earlier PresentRows returned.
    // When this host's last picture is not that one, the hint says nothing and
    // the whole picture counts. Returns this present's number, never 0 (0 as
    // `since` never matches), so that the caller can hint the next one.
    virtual uint64_t PresentRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands,
                                 int count, uint64_t since) = 0;

    // Input. With wait set, blocks until an event exists (the headless host
    // reads its script here). Returns false when nothing is pending.
    // A blocking call may also return false after an idle while (the headless
    // host counts one frame of a `frames` command); callers look again.
    virtual bool NextEvent(Event* event, bool wait) = 0;
    // False when nothing is queued and nothing ever will be (the headless host
    // driven in-process by tests): a blocking wait would never end.
    virtual bool InputCanArrive() = 0;

    // Milliseconds, wrapping at 2^32 (the headless host runs a virtual clock).
    virtual uint32_t Ticks() = 0;
    // Sleep: the headless host moves its clock on instead of waiting.
    virtual void Sleep(uint32_t ms) = 0;

    // Cursor, desktop coordinates.
    virtual void CursorPos(int* x, int* y) = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    virtual void ShowCursor(bool visible) = 0;
    virtual void ConfineCursor(bool confine, int left, int top, int right, int bottom) = 0;

    // A modal box; returns the id of the button chosen, kBoxClosed or
    // kBoxNotShown. The layer keeps dispatching messages around it and decides
    // what a closed box means; the host only shows it and reports the gesture.
    virtual int MessageBox(const MessageBoxRequest& box) = 0;

    // The last presented picture (the client area; in full screen the display)
    // as an 8-bit RGB PNG. False when it cannot be written.
    virtual bool SaveScreenshot(const char* pngPath) = 0;
};

// The host in use; created on first use from W32_HOST.
Host& Current();

// Replace the host in use (w32::UseHeadlessHost). Takes ownership.
void Install(Host* host);

// The host in use, or nullptr before the first Current() or Install().
Host* Installed();

} // namespace w32::host
