// test_main.cpp -- the landscape tests run in-process on the headless host
#include <gtest/gtest.h>

#include "landscape_fixture.h"
#include "w32_layer.h"

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message is handed to the default processing.
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND TestWindow() {
    static HWND window = nullptr;
    // The window is made on the first call only, which also registers the class once. Every later
    // call returns the same handle.
    if (window == nullptr) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "LandscapeTest";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "LandscapeTest", "LandscapeTest", WS_POPUP, WINDOW_X, WINDOW_Y, VIEW_W, VIEW_H,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    return window;
}

int main(int argc, char** argv) {
    // The headless host is set up first, so it exists before RUN_ALL_TESTS starts any test that
    // makes a window or reads the cursor.
    w32::UseHeadlessHost(1024, 768);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
