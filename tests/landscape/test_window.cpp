// test_window.cpp -- the window the landscape tests read the cursor through
#include "landscape_fixture.h"

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No message handling of its own: everything goes to the default procedure.
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND TestWindow()
{
    static HWND window = nullptr;
    // The class is registered and the popup window is created on the first call only. Later calls
    // return the handle kept in the static.
    if (window == nullptr) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "LandscapeTest";
        RegisterClassA(&windowClass);
        // Placed at WINDOW_X, WINDOW_Y with size VIEW_W x VIEW_H.
        window = CreateWindowExA(0, "LandscapeTest", "LandscapeTest", WS_POPUP, WINDOW_X, WINDOW_Y, VIEW_W, VIEW_H,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    return window;
}
