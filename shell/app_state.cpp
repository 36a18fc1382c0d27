// app_state.cpp -- the application's one-per-run state
#include "shell/app.h"

// Each global starts null or zero; nothing in this file assigns them later.
HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
uint16_t screenWidth = 0;
uint16_t screenHeight = 0;
uint8_t active = 0;

uint32_t frameCount = 0;
uint32_t rateTime = 0;
float fps = 0.0f;
uint32_t lastFrameTime = 0;
