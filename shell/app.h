// app.h -- application state shared by the shell, the display and the controls
#pragma once

#include <windows.h>
#include <stdint.h>

extern HINSTANCE appInstance;
extern HWND mainWindow;       // the one application window
extern uint16_t screenWidth;  // desktop size at start, pixels
extern uint16_t screenHeight;
extern uint8_t active;        // non-zero: the main loop draws frames back to back

int32_t UpdateFrame();
int32_t CheckSurfaceLost(int32_t result);
int32_t NotifyDeviceReady();
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ParseCommandLine(char* text);
int32_t BuildEditorScreen();
