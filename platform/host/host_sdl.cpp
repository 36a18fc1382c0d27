// host_sdl.cpp -- the sdl host: a real window through SDL2
//
// Implemented features:
// - One window: title, icon, client size and position, captioned or popup,
//   shown, hidden, minimised and restored as the layer says.
// - Scale (W32_SCALE, window_scale.h): the window shows each of the program's
//   pixels as scale x scale pixels of the screen; auto takes the largest
//   whole scale that fits the display. A captioned window can be resized and
//   maximised: the picture then fills it with its aspect kept (bars where the
//   shapes differ), crisp at whole scales and smooth at others. The program
//   never learns of any of it: its client area keeps its size.
// - Present: through the window surface or a streaming texture (sdl_present.h,
//   W32_PRESENT), only the rows that changed, at the display's refresh rate
//   (vsync, or paced to it; W32_VSYNC=0 turns it off). A damaged window
//   (exposed) is drawn again from the last picture.
// - Full screen: the window covers the monitor (SDL's desktop full screen, so
//   the monitor's real mode never changes); the picture of the chosen mode is
//   scaled with its aspect kept (letterboxed), nearest, and the layer's
//   desktop is then the mode.
// - One mapping from the window to the program's pixels (picture_placement.h,
//   ClientView) for the pointer, clicks, warps and confinement, scaled or not.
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
// the frame and whatever the scale, so that ScreenToClient of the cursor
// always gives the program's pixel under it. A scaled window keeps the centre
// the layer gave it, moved inside the display if it would stick out. Only a
// new placement from the layer moves or sizes the window: one at the same
// place (the program re-creates its display after a restore) leaves it as
// the user moved, resized or maximised it.
#include "host/host.h"
#include "host/picture_placement.h"
#include "host/png_file.h"
#include "host/present_way.h"
#include "host/presented_picture.h"
#include "host/sdl_message_box.h"
#include "host/sdl_present.h"
#include "host/window_scale.h"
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
    SdlHost(PresentWay way, ScaleSetting scale) : way_(way), scaleSetting_(scale) {}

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
            window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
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
        if (!fullScreen_) ApplyWindowedFrame(false);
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
            ApplyWindowedFrame(true);
        }
    }

    void Present(const uint16_t* pixels, int pitch, int width, int height) override
    {
        if (!pixels || width <= 0 || height <= 0) return;
        picture_.Take(pixels, pitch, width, height);
        Draw();
    }

    uint64_t PresentRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands, int count,
                         uint64_t since) override
    {
        if (!pixels || width <= 0 || height <= 0) return 0;
        picture_.TakeRows(pixels, pitch, width, height, bands, count, since);
        Draw();
        return picture_.Serial();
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
            Track(px, py);
        } else if (window_ && shown_ && !fullScreen_ && SDL_GetMouseFocus() != window_) {
            int gx, gy, wx, wy;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window_, &wx, &wy);
            Track(gx - wx, gy - wy);
        }
        *x = cursorX_;
        *y = cursorY_;
    }

    void SetCursorPos(int x, int y) override
    {
        cursorX_ = x;
        cursorY_ = y;
        if (!window_) return;
        const ClientView view = View();
        SDL_WarpMouseInWindow(window_, view.x.UnitOver(x - OriginX()), view.y.UnitOver(y - OriginY()));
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
        // Exactly the units over the program's pixels left ... right - 1 and top ... bottom - 1.
        const ClientView view = View();
        const int l = view.x.FirstUnit(left - OriginX()), r = view.x.FirstUnit(right - OriginX());
        const int t = view.y.FirstUnit(top - OriginY()), b = view.y.FirstUnit(bottom - OriginY());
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

    // How the window's units map to the program's pixels now: the client
    // area's picture, or in full screen the mode's, placed in the window.
    ClientView View()
    {
        int unitsW = 0, unitsH = 0, pixelsW = 0, pixelsH = 0;
        SDL_GetWindowSize(window_, &unitsW, &unitsH);
        SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
        const int w = fullScreen_ ? modeW_ : frame_.clientWidth, h = fullScreen_ ? modeH_ : frame_.clientHeight;
        return ViewOf(PlacePicture(w, h, pixelsW, pixelsH, true), unitsW, unitsH, pixelsW, pixelsH);
    }

    // Pixels per unit of the window's display (1 unless SDL reports a
    // high-density display).
    double Density()
    {
        int unitsW = 0, unitsH = 0, pixelsW = 0, pixelsH = 0;
        SDL_GetWindowSize(window_, &unitsW, &unitsH);
        SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
        return unitsW > 0 && pixelsW > 0 ? static_cast<double>(pixelsW) / unitsW : 1.0;
    }

    // The display the layer's client area lies on.
    int Display()
    {
        const SDL_Point centre{frame_.clientX + frame_.clientWidth / 2, frame_.clientY + frame_.clientHeight / 2};
        int display = SDL_GetPointDisplayIndex(&centre);
        if (display < 0) display = SDL_GetWindowDisplayIndex(window_);
        return display < 0 ? 0 : display;
    }

    // The frame around the client area: the window manager's once it has
    // framed the window, a guess on the large side before.
    FrameBorders Borders() const
    {
        if (!frame_.captioned) return FrameBorders{};
        return bordersKnown_ ? borders_ : FrameBorders{40, 8, 8, 8};
    }

    ScaleRoom Room()
    {
        ScaleRoom room;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(Display(), &usable) == 0) {
            room.usableWidth = usable.w;
            room.usableHeight = usable.h;
        }
        room.borders = Borders();
        room.pixelsPerUnit = Density();
        return room;
    }

    // The layer's placement to the window, when it is a new one (or forced,
    // back from full screen): the scale, the size and the place.
    void ApplyWindowedFrame(bool force)
    {
        SDL_SetWindowBordered(window_, frame_.captioned ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(window_, frame_.captioned ? SDL_TRUE : SDL_FALSE);
        const bool same = placed_ && frame_.clientX == placedFrame_.clientX && frame_.clientY == placedFrame_.clientY
                          && frame_.clientWidth == placedFrame_.clientWidth
                          && frame_.clientHeight == placedFrame_.clientHeight
                          && frame_.captioned == placedFrame_.captioned;
        if (same && !force) return;
        placed_ = true;
        placedFrame_ = frame_;
        if (frame_.clientWidth > 0 && frame_.clientHeight > 0) {
            scale_ = ChooseScale(scaleSetting_, frame_.clientWidth, frame_.clientHeight, Room());
            SizeWindow();
        }
        PlaceWindow();
        // Before the window is first shown its frame is not known yet.
        if (!shown_) placeAfterFrame_ = true;
    }

    // The client area at the scale; a resizable window no smaller than 1:1.
    void SizeWindow()
    {
        const double density = Density();
        const int w = frame_.clientWidth, h = frame_.clientHeight;
        if (frame_.captioned) SDL_SetWindowMinimumSize(window_, ScaledUnits(w, 1, density), ScaledUnits(h, 1, density));
        SDL_SetWindowSize(window_, ScaledUnits(w, scale_, density), ScaledUnits(h, scale_, density));
    }

    // The client area centred where the layer centred it; a scaled window
    // that would stick out of the display's usable area is moved inside it
    // where it fits (at the layer's own size the layer's place stands, as it did).
    void PlaceWindow()
    {
        int x = frame_.clientX, y = frame_.clientY;
        const double density = Density();
        const int w = ScaledUnits(frame_.clientWidth, scale_, density);
        const int h = ScaledUnits(frame_.clientHeight, scale_, density);
        if (frame_.clientWidth > 0 && frame_.clientHeight > 0
            && (w != frame_.clientWidth || h != frame_.clientHeight)) {
            x -= (w - frame_.clientWidth) / 2;
            y -= (h - frame_.clientHeight) / 2;
            SDL_Rect usable;
            const FrameBorders b = Borders();
            if (SDL_GetDisplayUsableBounds(Display(), &usable) == 0) {
                if (w + b.left + b.right <= usable.w)
                    x = std::clamp(x, usable.x + b.left, usable.x + usable.w - b.right - w);
                if (h + b.top + b.bottom <= usable.h)
                    y = std::clamp(y, usable.y + b.top, usable.y + usable.h - b.bottom - h);
            }
        }
        SDL_SetWindowPosition(window_, x, y);
    }

    // A window manager frames the window only once it is mapped, and puts the
    // frame where the client area was asked to be; once the frame's size is
    // known, the scale is chosen again with it (auto), and the client area
    // goes back where it belongs.
    void PlaceAfterFrame()
    {
        if (!placeAfterFrame_ || fullScreen_ || !window_ || !shown_) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || (top == 0 && left == 0)) return;
        placeAfterFrame_ = false;
        bordersKnown_ = true;
        borders_ = FrameBorders{top, left, bottom, right};
        if (frame_.clientWidth > 0 && frame_.clientHeight > 0) {
            const int scale = ChooseScale(scaleSetting_, frame_.clientWidth, frame_.clientHeight, Room());
            if (scale != scale_) {
                scale_ = scale;
                SizeWindow();
            }
        }
        PlaceWindow();
    }

    void Draw()
    {
        if (!present_ || !shown_ || picture_.Width() <= 0) return;
        present_->Draw(picture_, fullScreen_ ? Filter::Nearest : Filter::SmoothUnlessWhole);
    }

    // The cursor from a window position (units), through the one mapping
    // (View). In full screen the letterbox bars map outside the picture, and
    // the cursor stays on the mode's pixels, as it stays on the screen on
    // Windows; in a window it may lie outside the client area.
    void Track(int x, int y)
    {
        const ClientView view = View();
        x = view.x.PictureAt(x);
        y = view.y.PictureAt(y);
        if (fullScreen_) {
            x = std::clamp(x, 0, modeW_ - 1);
            y = std::clamp(y, 0, modeH_ - 1);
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
            case SDL_WINDOWEVENT_SIZE_CHANGED: Draw(); return false;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MOVED: PlaceAfterFrame(); return false;
            default: return false;
            }
        default: return false;
        }
    }

    PresentWay way_;
    ScaleSetting scaleSetting_;
    int scale_ = 1;
    bool videoReady_ = false, videoFailed_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlPresent> present_;
    bool shown_ = false;
    bool placeAfterFrame_ = false; // the frame's size was unknown when the window was placed
    bool bordersKnown_ = false;
    FrameBorders borders_;
    WindowFrame frame_{0, 0, 0, 0, false, false, false};
    bool placed_ = false; // placedFrame_ holds the last placement passed on to the window
    WindowFrame placedFrame_{0, 0, 0, 0, false, false, false};
    bool fullScreen_ = false;
    int modeW_ = 0, modeH_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    PresentedPicture picture_;
};

} // namespace

Host* CreateSdlHost(PresentWay way, ScaleSetting scale)
{
    return new SdlHost(way, scale);
}

} // namespace w32::host
