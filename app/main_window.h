// main_window.h -- the one application window, the desktop it sits on, and the cursor in its client area
#pragma once

#include <windows.h>
#include <stdint.h>

// Window class, window title and message-box title.
constexpr const char* APP_TITLE = "Quenmoor World Editor";

extern HINSTANCE appInstance;
extern HWND mainWindow;      // the one application window
extern uint16_t screenWidth; // desktop size at start, pixels
extern uint16_t screenHeight;

// The cursor in client coordinates of mainWindow: where every control and the
// landscape read it, instead of taking it from the messages.
POINT CursorInClient();
