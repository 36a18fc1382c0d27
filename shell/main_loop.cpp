// main_loop.cpp -- the main loop and the start-up failure exit
#include "shell/main_loop.h"

#include "app/log.h"
#include "app/main_window.h"
#include "draw/display.h"
#include "shell/save_command.h"
#include "shell/update_frame.h"

uint8_t active = 0;

int32_t ExitDirectXFailed(int32_t result)
{
    ReleaseDisplay();
    WriteLog("* DirectX7 Failed!\r\n");
    MessageBoxA(mainWindow, "DirectX7 Failed!", APP_TITLE, MB_OK | MB_ICONERROR);
    CloseLog();
    return result;
}

void EndOnFailedFrame(HWND window, int32_t result, int line)
{
    ReportFailure("UpdateFrame", result, "norvask", line);
    MessageBoxA(window, "Fatal Error", APP_TITLE, MB_OK | MB_ICONERROR);
    if (saveMode) AskBeforeFatalEnd(window);
    // Posted, not sent: the destroy is handled on a later pass of MainLoop, after this call
    // returns.
    PostMessageA(window, WM_DESTROY, 0, 0);
}

int MainLoop()
{
    MSG message;
    for (;;) {
        // PM_NOREMOVE only peeks; GetMessageA then removes the message and returns zero for
        // WM_QUIT, which ends the loop with its wParam.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&message, nullptr, 0, 0)) return (int)message.wParam;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (active) {
            // While active, a frame is drawn each time the queue is empty.
            int32_t result = UpdateFrame();
            if (result < 0) EndOnFailedFrame(mainWindow, result, 84);
        } else {
            // When not active, the loop sleeps until a message arrives instead of spinning.
            WaitMessage();
        }
    }
}
