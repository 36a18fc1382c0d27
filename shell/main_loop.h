// main_loop.h -- the main loop, whether it draws, and the start-up failure exit
#pragma once

#include <stdint.h>

extern uint8_t active; // non-zero: the main loop draws frames back to back

// Runs until WM_QUIT; returns its WPARAM.
int MainLoop();
// Releases the display, logs "* DirectX7 Failed!", tells the user, closes the log; returns `result`.
int32_t ExitDirectXFailed(int32_t result);
