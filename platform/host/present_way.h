// present_way.h -- which way the sdl host takes to the screen (W32_PRESENT)
#pragma once

namespace w32::host {

enum class PresentWay {
    Auto,    // the texture where SDL's renderer runs on a GPU, else the window surface
    Surface, // the window's own surface, converted and scaled on the CPU
    Texture, // SDL's renderer with a streaming texture
};

// W32_PRESENT's value: "auto", "surface" or "texture"; an unset or empty
// value is auto. False for anything else.
bool ParsePresentWay(const char* text, PresentWay* way);

} // namespace w32::host
