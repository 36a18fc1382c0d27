// display_state.cpp -- the one display that every DirectDraw object shares
#include "ddraw/display_state.h"

#include "ddraw/surface_memory.h"
#include "host/host.h"

namespace w32::ddraw {

DisplayState& Display()
{
    // One function-local static, made on the first call and shared by every DirectDraw object and
    // surface.
    static DisplayState state;
    return state;
}

void DisplaySize(int* width, int* height)
{
    const DisplayState& d = Display();
    if (d.modeSet) {
        *width = d.modeWidth;
        *height = d.modeHeight;
        return;
    }
    // No mode in force: the host's desktop size is used.
    host::Current().DesktopSize(width, height);
}

void RestoreDesktopMode()
{
    DisplayState& d = Display();
    // Nothing to restore when no mode is set, so surfaces stay as they are.
    if (!d.modeSet) return;
    d.modeSet = false;
    host::Current().LeaveFullScreen();
    // Surfaces are marked lost only after the host has left full screen.
    LoseAllSurfacesNow();
}

} // namespace w32::ddraw
