// sdl_present.h -- the sdl host's way to the screen: the program's RGB565 picture into the window
//
// Two ways, chosen when the window opens (W32_PRESENT):
// - surface: the window's own surface (on X11 a shared-memory image that the
//   X server copies from). Only the rows that changed since the last picture
//   are widened to the window's pixels, scaled on the CPU, and handed on.
//   The surface has no vsync: a FramePacer holds the frames to the display's
//   refresh rate instead.
// - texture: SDL's renderer. A streaming texture in a format the renderer
//   takes as it is (the picture widened on the CPU, only the rows that
//   changed), drawn to the window by the renderer, which scales it and waits
//   for vsync (or the pacer, when the renderer cannot).
// Either way the picture fills the window with its aspect kept
// (picture_placement.h), black bars where the shapes differ.
// Auto takes the texture when the renderer runs on a GPU, and the window
// surface when it draws on the CPU: SDL's software renderer, or OpenGL on
// Mesa's llvmpipe, softpipe or swrast, as in a virtual machine, a remote
// desktop or Xvfb. There the texture's upload and scaling through OpenGL cost
// several times the editor's own drawing, and the window surface a fraction.
#pragma once

#include "host/frame_pacer.h"
#include "host/present_way.h"
#include "host/presented_picture.h"

#include <SDL.h>

namespace w32::host {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasterizer that
// runs on the CPU.
bool IsSoftwareGlRenderer(const char* glRenderer);

// How a picture that is not shown 1:1 is scaled.
enum class Filter {
    Nearest,           // each window pixel shows the picture pixel nearest its centre
    SmoothUnlessWhole, // so at a whole scale (crisp squares); smoothly (bilinear) at any other
};

class SdlPresent {
public:
    // The way for `window`, which has no renderer yet; with vsync the frames
    // are held to the display's refresh rate (where the way has no vsync, by
    // a FramePacer on `clock`). Nullptr, with SDL's error set, when neither
    // way works.
    static SdlPresent* Open(SDL_Window* window, PresentWay way, bool vsync, FrameClock& clock = MonotonicClock());
    virtual ~SdlPresent() = default;

    // "surface" or "texture", and how frames are paced, for diagnostics.
    virtual const char* Name() const = 0;
    virtual const char* Pacing() const = 0;

    // Shows `picture` in the window, as large as it fits with its aspect
    // kept. A new picture (its serial moved on by one since the last Draw)
    // costs only its changed rows and returns at the next vsync or tick; the
    // same picture again (the window was exposed or resized) is shown again whole.
    virtual void Draw(const PresentedPicture& picture, Filter filter) = 0;
};

} // namespace w32::host
