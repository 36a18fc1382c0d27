// sdl_message_box.h -- a layer's message box as SDL_ShowMessageBox takes it, and its result back
#pragma once

#include "host/host.h"

#include <SDL.h>

namespace w32::host {

// The box's buttons for SDL, left to right: Return takes the default button,
// Escape the dismissing one; a box without one gets no Escape button, so that
// Escape does nothing in it, as on Windows.
void SdlBoxButtons(const MessageBoxRequest& box, SDL_MessageBoxButtonData out[3]);

// What SDL_ShowMessageBox gave (its result, and the button id it stored, -1
// when the window manager closed the box) as the host's answer: a button id,
// kBoxClosed or kBoxNotShown.
int SdlBoxAnswer(int shown, int buttonId);

} // namespace w32::host
