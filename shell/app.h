// app.h -- application state shared by the shell, the display and the controls
#pragma once

#include <windows.h>
#include <stdint.h>

// Window class, window title and message-box title.
constexpr const char* APP_TITLE = "Quenmoor World Editor";

extern HINSTANCE appInstance;
extern HWND mainWindow;       // the one application window
extern uint16_t screenWidth;  // desktop size at start, pixels
extern uint16_t screenHeight;
extern uint8_t active;        // non-zero: the main loop draws frames back to back

// Frame statistics, changed only by UpdateFrame.
extern uint32_t frameCount;    // frames since the last rate update
extern uint32_t rateTime;      // GetTickCount at the last rate update, ms
extern float fps;              // the last computed frame rate
extern uint32_t lastFrameTime; // GetTickCount of the previous status line, ms

int32_t UpdateFrame();
int32_t CheckSurfaceLost(int32_t result);
int32_t NotifyDeviceReady();
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ParseCommandLine(char* text);
int32_t BuildEditorScreen();
// Releases the display, logs "* DirectX7 Failed!", tells the user, closes the log; returns `result`.
int32_t ExitDirectXFailed(int32_t result);
// Runs until WM_QUIT; returns its WPARAM.
int MainLoop();
