// sdl_message_box.cpp -- a layer's message box as SDL_ShowMessageBox takes it, and its result back
#include "host/sdl_message_box.h"

namespace w32::host {

void SdlBoxButtons(const MessageBoxRequest& box, SDL_MessageBoxButtonData out[3])
{
    for (int i = 0; i < box.count && i < 3; ++i) {
        out[i].flags = 0;
        if (box.buttons[i].id == box.defaultId) out[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (box.buttons[i].id == box.dismissId) out[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        out[i].buttonid = box.buttons[i].id;
        out[i].text = box.buttons[i].label;
    }
}

int SdlBoxAnswer(int shown, int buttonId)
{
    if (shown != 0) return kBoxNotShown;
    // SDL leaves -1 when the box was closed without a button (the window
    // manager's close); the layer decides what that means for this box.
    if (buttonId <= 0) return kBoxClosed;
    return buttonId;
}

} // namespace w32::host
