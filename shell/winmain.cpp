// winmain.cpp -- WinMain: start-up of the editor, then the main loop
#include "app/device_ready.h"
#include "app/log.h"
#include "app/main_window.h"
#include "draw/display.h"
#include "shell/command_line.h"
#include "shell/editor_screen.h"
#include "shell/main_loop.h"
#include "shell/window_proc.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    displayMode.width = 640;
    displayMode.height = 480;
    displayMode.depth = 16;
    displayMode.fullScreen = 1;
    displayMode.deviceGuid = IID_IDirect3DHALDevice;
    appInstance = instance;

    ParseCommandLine(commandLine);

    WNDCLASSA windowClass = {};
    // With this style the window gets double-click messages; WindowProc passes each one on as the
    // press it also is, and SaveModeMessage treats it as a stroke boundary.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = APP_TITLE;
    RegisterClassA(&windowClass);

    // CreateDisplay gives the window its style, position and size for the mode.
    mainWindow = CreateWindowExA(0, APP_TITLE, APP_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    // Without a window nothing can be drawn, so -1 ends the program before the log or the display
    // exists.
    if (!mainWindow) return -1;
    SetFocus(mainWindow);

    screenWidth = (uint16_t)GetSystemMetrics(SM_CXSCREEN);
    screenHeight = (uint16_t)GetSystemMetrics(SM_CYSCREEN);

    OpenLog();

    int32_t result = CreateDisplay();
    // The software device is tried only after a hardware failure, so a second failure, or a first
    // one with the software device, goes straight to ExitDirectXFailed.
    if (result < 0 && displayMode.deviceGuid == IID_IDirect3DHALDevice) {
        // The software device runs everywhere; it stays in force for the run.
        ReleaseDisplay();
        displayMode.deviceGuid = IID_IDirect3DRGBDevice;
        result = CreateDisplay();
    }
    if (result < 0) return ExitDirectXFailed(result);

    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    // The screen is composed after the display exists because its layout reads displayMode, for
    // example the Overview's scale from the height.
    BuildEditorScreen();
    NotifyDeviceReady();

    // MainLoop's result is the process's exit code.
    return MainLoop();
}
