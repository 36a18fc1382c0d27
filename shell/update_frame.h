// update_frame.h -- one frame of the editor, and the frame statistics of its status line
#pragma once

#include <stdint.h>

// Frame statistics, changed only by UpdateFrame.
extern uint32_t frameCount;    // frames since the last rate update
extern uint32_t rateTime;      // GetTickCount at the last rate update, ms
extern float fps;              // the last computed frame rate
extern uint32_t lastFrameTime; // GetTickCount of the previous status line, ms

// Clears the back buffer, paints the control tree and the status line, presents.
// 0, or the failure of a step; a lost surface is restored and counts as 0.
int32_t UpdateFrame();
// DDERR_SURFACELOST: restores the display and returns 0; any other result is returned as it is.
int32_t CheckSurfaceLost(int32_t result);
