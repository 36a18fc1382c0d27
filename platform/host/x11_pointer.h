// x11_pointer.h -- where the pointer really is, asked of the X server
#pragma once

struct SDL_Window;

namespace w32::host {

// The pointer relative to the window's top-left pixel, as the X server has it
// now (outside the window too). False when the window is not an X11 window.
// SDL only follows the pointer while it is over the window, and its global
// position is a cache that synthetic and some real motion never refreshes.
bool X11PointerInWindow(SDL_Window* window, int* x, int* y);

} // namespace w32::host
