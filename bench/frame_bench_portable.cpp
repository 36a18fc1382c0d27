// frame_bench_portable.cpp -- frames per second of the editor's real UpdateFrame, self-timed
//
// The same source builds for Linux (over the project's layer, on its headless
// host) and for Windows (over the system's DirectX 7; under Wine that is
// wined3d on OpenGL), so the two can be measured side by side on one machine.
// Google Benchmark does not exist for MinGW, so this times itself with
// std::chrono::steady_clock: a warm-up, then as many frames as fit in the
// given time, per display size and drawing mode.
//
// Usage: frame_bench_portable [seconds per case (default 2)] [HAL|RGB|Ref|TnL]
// Prints one line per case: size, mode, frames, frames per second and ms per
// frame by the wall clock, and CPU ms per frame (all the process's threads).
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "bench/frame_bench_host.h"
#include "controls/control.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "app/device_ready.h"
#include "app/main_window.h"
#include "shell/editor_screen.h"
#include "shell/update_frame.h"
#include "shell/window_proc.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Size {
    uint16_t width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1024, 768}};

// Hills, valleys and water, repeating at the map's edges: every mode has
// land, shore and water to draw.
void FillHeightMap()
{
    const double pi = 3.14159265358979;
    for (int32_t row = 0; row < MAP_SIZE; ++row) {
        for (int32_t column = 0; column < MAP_SIZE; ++column) {
            double h = 260 * std::sin(2 * pi * column / 64) * std::cos(2 * pi * row / 64)
                       + 160 * std::sin(2 * pi * (column + 2 * row) / 128)
                       + 90 * std::cos(2 * pi * (3 * column - row) / 128) + 120;
            SetHeight(row, column, h > 0 ? (uint16_t)h : 0);
        }
    }
}

// Keeps the window answering (a real desktop expects it) without the main
// loop, which would draw on its own.
void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The cursor rests in the middle of the window: the edge bands would move the
// camera, and the camera is to stay still so that both platforms draw the same.
void CentreCursor()
{
    POINT centre = {displayMode.width / 2, displayMode.height / 2};
    ClientToScreen(mainWindow, &centre);
    SetCursorPos(centre.x, centre.y);
}

bool OpenWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = appInstance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = APP_TITLE;
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, APP_TITLE, APP_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, appInstance, nullptr);
    if (!mainWindow) return false;
    SetFocus(mainWindow);
    screenWidth = (uint16_t)GetSystemMetrics(SM_CXSCREEN);
    screenHeight = (uint16_t)GetSystemMetrics(SM_CYSCREEN);
    return true;
}

// ASCII letters without regard to case, as the editor's command line compares.
bool SameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? *a - 32 : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? *b - 32 : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

const GUID* DeviceByName(const char* name)
{
    if (SameText(name, "HAL")) return &IID_IDirect3DHALDevice;
    if (SameText(name, "RGB")) return &IID_IDirect3DRGBDevice;
    if (SameText(name, "Ref")) return &IID_IDirect3DRefDevice;
    if (SameText(name, "TnL")) return &IID_IDirect3DTnLHalDevice;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const char* deviceName = argc > 2 ? argv[2] : "HAL";
    const GUID* device = DeviceByName(deviceName);
    if (seconds <= 0 || !device) {
        std::fprintf(stderr, "usage: %s [seconds per case] [HAL|RGB|Ref|TnL]\n", argv[0]);
        return 2;
    }

    const char* platform = PrepareBenchHost();
    appInstance = GetModuleHandleA(nullptr);
    if (!OpenWindow()) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    std::printf("platform: %s, device %s, %.1f s per case\n", platform, deviceName, seconds);
    std::printf("%-10s %-14s %8s %10s %10s %10s\n", "size", "mode", "frames", "fps", "ms/frame", "cpu ms");

    bool composed = false;
    for (const Size& size : kSizes) {
        displayMode.width = size.width;
        displayMode.height = size.height;
        displayMode.depth = 16;
        displayMode.fullScreen = 0;
        displayMode.deviceGuid = *device;
        ReleaseDisplay();
        const int32_t created = CreateDisplay();
        if (created < 0) {
            std::fprintf(stderr, "%ux%u: CreateDisplay failed: 0x%lx\n", size.width, size.height,
                         (unsigned long)(uint32_t)created);
            ReleaseDisplay();
            return 1;
        }
        ShowWindow(mainWindow, SW_SHOW);
        if (!composed) {
            BuildEditorScreen();
            composed = true;
        }
        // The composition sized the landscape for the first display; it covers
        // whichever display is measured now.
        LANDSCAPE.width = size.width;
        LANDSCAPE.height = size.height;
        FillHeightMap();
        NotifyDeviceReady();
        CentreCursor();

        for (const DRAWMODEPASSES& mode : DRAW_MODES) {
            LANDSCAPE.drawMode = mode.mode;
            for (int i = 0; i < 20; ++i) {
                PumpMessages();
                if (UpdateFrame() < 0) {
                    std::fprintf(stderr, "UpdateFrame failed\n");
                    return 1;
                }
            }
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            const double cpuStart = ProcessCpuSeconds();
            double elapsed = 0;
            long frames = 0;
            while (elapsed < seconds) {
                PumpMessages();
                if (UpdateFrame() < 0) {
                    std::fprintf(stderr, "UpdateFrame failed\n");
                    return 1;
                }
                ++frames;
                elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            }
            const double cpu = ProcessCpuSeconds() - cpuStart;
            std::printf("%4ux%-5u %-14s %8ld %10.1f %10.3f %10.3f\n", size.width, size.height, mode.name, frames,
                        frames / elapsed, 1000.0 * elapsed / frames, 1000.0 * cpu / frames);
            std::fflush(stdout);
        }
    }
    ReleaseDisplay();
    DestroyWindow(mainWindow);
    return 0;
}
