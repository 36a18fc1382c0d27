// main_loop.h -- the main loop, whether it draws, and the start-up failure exit
#pragma once

#include <windows.h>
#include <stdint.h>

extern uint8_t active; // non-zero: the main loop draws frames back to back

// A frame failed: the failure report "UpdateFrame" with the reporting line,
// "Fatal Error" in a box owned by `window`, with the `Save` keyword the
// question about unsaved edits, then WM_DESTROY posted to `window`.
void EndOnFailedFrame(HWND window, int32_t result, int line);
// Runs until WM_QUIT; returns its WPARAM.
int MainLoop();
// Releases the display, logs "* DirectX7 Failed!", tells the user, closes the log; returns `result`.
int32_t ExitDirectXFailed(int32_t result);
