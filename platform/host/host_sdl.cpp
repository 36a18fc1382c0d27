// host_sdl.cpp -- the sdl host: a real window through SDL2
//
// Implemented features:
// - One window: title, icon, client size and position, captioned or popup,
//   shown, hidden, minimised and restored as the layer says.
// - Present: through the window surface or a streaming texture (sdl_present.h,
//   W32_PRESENT), only the rows that changed, at the display's refresh rate
//   (vsync, or paced to it; W32_VSYNC=0 turns it off). A damaged window
//   (exposed) is drawn again from the last picture.
// - Full screen: the window covers the monitor (SDL's desktop full screen, so
//   the monitor's real mode never changes); the picture of the chosen mode is
//   scaled with its aspect kept (letterboxed) and the mouse is mapped back to
//   the mode's pixels (picture_placement.h). The layer's desktop is then the mode.
// - Input: mouse motion, the three buttons, the wheel, keys as virtual-key
//   codes, focus lost and regained, minimised, restored, the close box. The
//   click that activates the window counts. In a window the cursor is where
//   the X server has the pointer, inside the window or not.
// - Cursor: shown or hidden, moved (warped), confined to a rectangle.
// - Message boxes with SDL_ShowMessageBox (sdl_message_box.h): Return takes the
//   default button, Escape the one the layer names, a close by the window
//   manager is reported as such.
// Without a display OpenWindow says so on standard error and fails, so
// CreateWindowExA returns NULL.
//
// Desktop coordinates of this host are the layer's own: the client area's
// origin is where the layer placed it, whatever the window manager did with
// the frame, so that ScreenToClient of the cursor always gives the pixel under
// it.
#include "host/host.h"
#include "host/picture_placement.h"
#include "host/png_file.h"
#include "host/present_way.h"
#include "host/presented_picture.h"
#include "host/sdl_message_box.h"
#include "host/sdl_present.h"
#include "host/x11_errors.h"
#include "host/x11_pointer.h"

#include <windows.h>

#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <memory>

namespace w32::host {
namespace {

unsigned VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<unsigned>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<unsigned>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

class SdlHost : public Host {
public:
    explicit SdlHost(PresentWay way) : way_(way) {}

    ~SdlHost() override
    {
        present_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    const char* Name() const override { return "sdl"; }

    void DesktopSize(int* width, int* height) override
    {
        *width = 1024;
        *height = 768;
        if (fullScreen_) {
            *width = modeW_;
            *height = modeH_;
            return;
        }
        SDL_DisplayMode mode;
        if (InitVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            *width = mode.w;
            *height = mode.h;
        }
    }

    bool OpenWindow(const char* title) override
    {
        if (!InitVideo()) {
            fprintf(stderr, "w32: no display: the window cannot be created (%s)\n", SDL_GetError());
            return false;
        }
        if (!window_) {
            window_ =
                SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
            if (!window_) {
                fprintf(stderr, "w32: the window cannot be created (%s)\n", SDL_GetError());
                return false;
            }
            const char* vsync = getenv("W32_VSYNC");
            const bool wantVsync = !(vsync && strcmp(vsync, "0") == 0);
            present_.reset(SdlPresent::Open(window_, way_, wantVsync));
            if (!present_) {
                fprintf(stderr, "w32: no way to draw into the window (%s)\n", SDL_GetError());
                SDL_DestroyWindow(window_);
                window_ = nullptr;
                return false;
            }
            if (getenv("W32_PRESENT")) fprintf(stderr, "w32: present: %s, %s\n", present_->Name(), present_->Pacing());
        } else {
            SDL_SetWindowTitle(window_, title);
        }
        return true;
    }

    void SetTitle(const char* title) override
    {
        if (window_) SDL_SetWindowTitle(window_, title);
    }

    void CloseWindow() override
    {
        if (window_) SDL_HideWindow(window_);
        shown_ = false;
    }

    void SetWindowFrame(const WindowFrame& frame) override
    {
        const WindowFrame old = frame_;
        frame_ = frame;
        if (!window_) return;
        if (!fullScreen_) ApplyWindowedFrame();
        if (frame.visible && !shown_ && frame.clientWidth > 0 && frame.clientHeight > 0) {
            SDL_ShowWindow(window_);
            shown_ = true;
        } else if (!frame.visible && shown_) {
            SDL_HideWindow(window_);
            shown_ = false;
        }
        // Only the layer's changes are passed on: a minimise the user made has
        // already happened on the screen.
        const bool sdlMinimized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
        if (frame.minimized && !old.minimized && !sdlMinimized) SDL_MinimizeWindow(window_);
        if (!frame.minimized && old.minimized && sdlMinimized) SDL_RestoreWindow(window_);
    }

    void SetIcon(const uint32_t* argb32x32) override
    {
        if (!window_ || !argb32x32) return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(argb32x32), 32, 32, 32, 32 * 4, 0x00FF0000,
                                                     0x0000FF00, 0x000000FF, 0xFF000000);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    bool EnterFullScreen(int width, int height) override
    {
        if (width <= 0 || height <= 0) return false;
        fullScreen_ = true;
        modeW_ = width;
        modeH_ = height;
        if (window_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return true;
    }

    void LeaveFullScreen() override
    {
        if (!fullScreen_) return;
        fullScreen_ = false;
        if (window_) {
            SDL_SetWindowFullscreen(window_, 0);
            ApplyWindowedFrame();
        }
    }

    void Present(const uint16_t* pixels, int pitch, int width, int height) override
    {
        if (!pixels || width <= 0 || height <= 0) return;
        picture_.Take(pixels, pitch, width, height);
        Draw();
    }

    bool NextEvent(Event* event, bool wait) override
    {
        SDL_Event e;
        for (;;) {
            if (!videoReady_) return false;
            int got = wait ? SDL_WaitEventTimeout(&e, 250) : SDL_PollEvent(&e);
            if (!got) return false;
            if (Translate(e, event)) return true;
        }
    }

    bool InputCanArrive() override { return true; }

    uint32_t Ticks() override
    {
        // Milliseconds since the system started, as GetTickCount counts them.
        struct timespec ts;
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u
                                     + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    }

    void Sleep(uint32_t ms) override
    {
        struct timespec ts {
            static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
        };
        while (nanosleep(&ts, &ts) != 0) {
        }
    }

    void CursorPos(int* x, int* y) override
    {
        // Outside the window SDL reports no motion, and it may still take the
        // pointer to be inside after it left: ask the X server where the
        // pointer really is, so that a cursor that left the window is never
        // taken to rest on its edge (where the edge bands move the camera).
        int px, py;
        if (window_ && shown_ && !fullScreen_ && X11PointerInWindow(window_, &px, &py)) {
            cursorX_ = frame_.clientX + px;
            cursorY_ = frame_.clientY + py;
        } else if (window_ && shown_ && !fullScreen_ && SDL_GetMouseFocus() != window_) {
            int gx, gy, wx, wy;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window_, &wx, &wy);
            cursorX_ = frame_.clientX + gx - wx;
            cursorY_ = frame_.clientY + gy - wy;
        }
        *x = cursorX_;
        *y = cursorY_;
    }

    void SetCursorPos(int x, int y) override
    {
        cursorX_ = x;
        cursorY_ = y;
        if (!window_) return;
        int wx, wy;
        ToWindow(x - OriginX(), y - OriginY(), &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    void ShowCursor(bool visible) override
    {
        if (InitVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void ConfineCursor(bool confine, int left, int top, int right, int bottom) override
    {
        if (!window_) return;
        if (!confine) {
            SDL_SetWindowMouseRect(window_, nullptr);
            return;
        }
        int l, t, r, b;
        ToWindow(left - OriginX(), top - OriginY(), &l, &t);
        ToWindow(right - OriginX(), bottom - OriginY(), &r, &b);
        SDL_Rect rect{l, t, std::max(1, r - l), std::max(1, b - t)};
        SDL_SetWindowMouseRect(window_, &rect);
    }

    int MessageBox(const MessageBoxRequest& box) override
    {
        SDL_MessageBoxButtonData buttons[3];
        SdlBoxButtons(box, buttons);
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (box.icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
        if (box.icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
        SDL_MessageBoxData data{flags, shown_ ? window_ : nullptr, box.caption, box.text, box.count, buttons, nullptr};
        int chosen = -1;
        const int shown = InitVideo() ? SDL_ShowMessageBox(&data, &chosen) : -1;
        if (shown != 0) fprintf(stderr, "w32: SDL cannot show a message box: %s\n", SDL_GetError());
        return SdlBoxAnswer(shown, chosen);
    }

    bool SaveScreenshot(const char* pngPath) override
    {
        if (picture_.Width() <= 0) return false;
        return WritePng565(pngPath, picture_.Pixels(), picture_.Width(), picture_.Width(), picture_.Height());
    }

private:
    bool InitVideo()
    {
        if (videoReady_) return true;
        if (videoFailed_) return false;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The click that activates the window is delivered too, as on Windows.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            videoFailed_ = true;
            return false;
        }
        // SDL falls back to drawing into memory when there is no display;
        // that is no display for a person, unless asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && strcmp(driver, "x11") == 0) SurviveStrayXErrors();
        const char* asked = getenv("SDL_VIDEODRIVER");
        if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)
            && !(asked && strcmp(asked, driver) == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no video display is available");
            videoFailed_ = true;
            return false;
        }
        videoReady_ = true;
        return true;
    }

    int OriginX() const { return fullScreen_ ? 0 : frame_.clientX; }
    int OriginY() const { return fullScreen_ ? 0 : frame_.clientY; }

    // Where the mode's picture lies in the full-screen window.
    Placement FullScreenPlacement()
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return PlacePicture(modeW_, modeH_, w, h, true);
    }

    // Client (logical) pixels to the window's pixels; in full screen the
    // picture is scaled and letterboxed.
    void ToWindow(int x, int y, int* wx, int* wy)
    {
        if (fullScreen_ && window_) {
            const Placement p = FullScreenPlacement();
            *wx = p.WindowX(x);
            *wy = p.WindowY(y);
            return;
        }
        *wx = x;
        *wy = y;
    }

    void ApplyWindowedFrame()
    {
        SDL_SetWindowBordered(window_, frame_.captioned ? SDL_TRUE : SDL_FALSE);
        if (frame_.clientWidth > 0 && frame_.clientHeight > 0)
            SDL_SetWindowSize(window_, frame_.clientWidth, frame_.clientHeight);
        SDL_SetWindowPosition(window_, frame_.clientX, frame_.clientY);
        // Before the window is first shown its frame is not known yet.
        if (!shown_) placeAfterFrame_ = true;
    }

    // A window manager frames the window only once it is mapped, and puts the
    // frame where the client area was asked to be; once the frame's size is
    // known, the client area goes back where the layer placed it.
    void PlaceAfterFrame()
    {
        if (!placeAfterFrame_ || fullScreen_ || !window_ || !shown_) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || (top == 0 && left == 0)) return;
        placeAfterFrame_ = false;
        SDL_SetWindowPosition(window_, frame_.clientX, frame_.clientY);
    }

    void Draw()
    {
        if (!present_ || !shown_ || picture_.Width() <= 0) return;
        present_->Draw(picture_, fullScreen_);
    }

    // The cursor from a window position. In full screen the position maps
    // to the mode's pixel shown under it; the letterbox bars map outside the
    // picture, and the cursor stays on the mode's pixels, as it stays on the
    // screen on Windows.
    void Track(int x, int y)
    {
        if (fullScreen_) {
            const Placement p = FullScreenPlacement();
            x = std::clamp(p.PictureX(x), 0, modeW_ - 1);
            y = std::clamp(p.PictureY(y), 0, modeH_ - 1);
        }
        cursorX_ = OriginX() + x;
        cursorY_ = OriginY() + y;
    }

    bool Translate(const SDL_Event& e, Event* out)
    {
        *out = Event{EventKind::MouseMove};
        switch (e.type) {
        case SDL_MOUSEMOTION:
            Track(e.motion.x, e.motion.y);
            out->x = cursorX_;
            out->y = cursorY_;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                out->button = ButtonLeft;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                out->button = ButtonRight;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                out->button = ButtonMiddle;
            else
                return false;
            out->kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
            Track(e.button.x, e.button.y);
            out->x = cursorX_;
            out->y = cursorY_;
            return true;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) return false;
            out->kind = EventKind::Wheel;
            out->delta = notches * WHEEL_DELTA;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out->vk = VirtualKey(e.key.keysym.sym);
            if (!out->vk) return false;
            out->kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = EventKind::FocusLost; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = EventKind::FocusGained; return true;
            case SDL_WINDOWEVENT_MINIMIZED: out->kind = EventKind::Minimized; return true;
            case SDL_WINDOWEVENT_RESTORED: out->kind = EventKind::Restored; return true;
            case SDL_WINDOWEVENT_CLOSE: out->kind = EventKind::CloseRequested; return true;
            case SDL_WINDOWEVENT_EXPOSED:
                PlaceAfterFrame();
                Draw();
                return false;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MOVED: PlaceAfterFrame(); return false;
            default: return false;
            }
        default: return false;
        }
    }

    PresentWay way_;
    bool videoReady_ = false, videoFailed_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlPresent> present_;
    bool shown_ = false;
    bool placeAfterFrame_ = false; // the frame's size was unknown when the window was placed
    WindowFrame frame_{0, 0, 0, 0, false, false, false};
    bool fullScreen_ = false;
    int modeW_ = 0, modeH_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    PresentedPicture picture_;
};

} // namespace

Host* CreateSdlHost(PresentWay way)
{
    return new SdlHost(way);
}

} // namespace w32::host
