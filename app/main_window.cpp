// main_window.cpp -- the main window's handle, the desktop size, and the cursor in client coordinates
#include "app/main_window.h"

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
uint16_t screenWidth = 0;
uint16_t screenHeight = 0;

POINT CursorInClient()
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    ScreenToClient(mainWindow, &cursor);
    return cursor;
}
