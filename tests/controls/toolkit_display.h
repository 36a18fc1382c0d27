// toolkit_display.h -- an application window and a back buffer for driving controls in-process
//
// The controls read the cursor through GetCursorPos/ScreenToClient of
// `mainWindow` and draw into `DDSBackBuffer`; this sets both up on the
// headless host and plays a user's gestures through the SCREEN, as the
// window procedure would. Coordinates are client coordinates of the window.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <stdint.h>

#include "controls/control.h"

namespace toolkit_test {

// Once per process: the headless host, a popup window at the desktop's
// origin, DirectDraw and a 16-bit back buffer of this size; sets displayMode.
void OpenDisplay(int width, int height);

// Empties the SCREEN (frees its child nodes, clears focus and default focus),
// clears the back buffer to black and puts the cursor at (0, 0).
void ResetScreen();

void MoveCursor(int x, int y);
// Messages as the window procedure passes them to the SCREEN.
int32_t Send(uint32_t message, WPARAM wParam = 0);
int32_t PressLeft();
int32_t ReleaseLeft();
int32_t KeyDown(unsigned vk);
int32_t KeyUp(unsigned vk);
// One frame of the toolkit: the back buffer filled with `background`, then
// WM_PAINT broadcast from the SCREEN.
int32_t PaintFrame(COLORREF background = 0x000000);

// The back buffer's pixel, as stored (RGB565).
uint16_t Pixel(int x, int y);
// A COLORREF as the back buffer stores it.
uint16_t Stored(COLORREF colour);
// True when some pixel inside `rect` (clipped to the buffer) has the colour.
bool AnyPixel(const RECT& rect, COLORREF colour);
// The width and height of `text` in the toolkit font.
SIZE MeasureText(const char* text);

// The back buffer to a PNG file.
bool SaveBackBuffer(const char* path);

} // namespace toolkit_test
