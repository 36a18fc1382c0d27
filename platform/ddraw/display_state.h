// display_state.h -- the one display that every DirectDraw object shares
//
// The layer has one monitor. Which DirectDraw object holds it exclusively,
// which window the primary surface shows, and the mode it was set to, live
// here rather than in the objects, so that surfaces never point back at the
// DirectDraw object that made them (they may outlive it).
#pragma once

#include <windows.h>

#include <cstdint>

namespace w32::ddraw {

struct DisplayState {
    uint64_t exclusiveOwner = 0; // serial of the DirectDraw object in exclusive mode, 0: none
    HWND window = nullptr;       // window of the latest SetCooperativeLevel
    bool modeSet = false;        // SetDisplayMode is in force (host in full screen)
    int modeWidth = 0;           // pixels, while modeSet
    int modeHeight = 0;
};

DisplayState& Display();

// The size a primary surface gets now: the mode if one is set, else the desktop.
void DisplaySize(int* width, int* height);

// Gives the monitor back to the desktop if a mode is set; surfaces become lost
// as the display they were made for goes.
void RestoreDesktopMode();

} // namespace w32::ddraw
