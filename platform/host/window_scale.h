// window_scale.h -- how large the sdl host shows the program's window (W32_SCALE)
//
// The program's client area keeps its size in the program's pixels; the host
// shows each of them as scale x scale pixels of the screen. Auto takes the
// largest whole scale at which the window, its frame included, fits in the
// usable area of its display (without panels and docks), and at least 1.
//
// Sizes of the window system are in its units (SDL's window coordinates). On
// most displays a unit is a pixel; where SDL reports a high-density display
// (Wayland with a scaled output) a unit covers pixelsPerUnit pixels each way,
// and the scale counts pixels, so that the picture stays crisp.
#pragma once

namespace w32::host {

constexpr int kMaxFixedScale = 16;

// W32_SCALE: 0 for auto, else the whole number asked for.
struct ScaleSetting {
    int fixed = 0;
};

// "auto" (also unset or empty) or a whole number 1 ... kMaxFixedScale in
// decimal, without sign or leading zero. False for anything else.
bool ParseScaleSetting(const char* text, ScaleSetting* setting);

// The frame the window manager puts around the client area, units.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// What the display offers the window.
struct ScaleRoom {
    int usableWidth = 0, usableHeight = 0; // the display's usable area, units (0: unknown)
    FrameBorders borders;
    double pixelsPerUnit = 1;
};

// The client size in units that shows width x height program pixels at
// `scale` screen pixels each (rounded up: never fewer pixels than asked).
int ScaledUnits(int programPixels, int scale, double pixelsPerUnit);

// The scale for a client area of width x height program pixels: the fixed
// one, or for auto the largest that fits the room, at least 1 and at most
// kMaxFixedScale.
int ChooseScale(ScaleSetting setting, int width, int height, const ScaleRoom& room);

} // namespace w32::host
