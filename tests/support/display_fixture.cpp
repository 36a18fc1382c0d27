// display_fixture.cpp -- the in-process display for unit tests: window, display device, pixels, log
#include "tests/support/display_fixture.h"

#include "draw/display.h"
#include "app/log.h"
#include "app/main_window.h"
#include "shell/main_loop.h"
#include "shell/window_proc.h"

#include <w32_layer.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace qmtest {

int32_t OpenTestDisplay(int width, int height, const GUID& device, WNDPROC proc)
{
    w32::UseHeadlessHost(1024, 768);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = proc ? proc : WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = APP_TITLE;
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, APP_TITLE, APP_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    if (!mainWindow) return -1;
    SetFocus(mainWindow);

    screenWidth = (uint16_t)GetSystemMetrics(SM_CXSCREEN);
    screenHeight = (uint16_t)GetSystemMetrics(SM_CYSCREEN);
    displayMode.width = (uint16_t)width;
    displayMode.height = (uint16_t)height;
    displayMode.depth = 16;
    displayMode.fullScreen = 0;
    displayMode.deviceGuid = device;
    return CreateDisplay();
}

void CloseTestDisplay()
{
    ReleaseDisplay();
    if (logFile != INVALID_HANDLE_VALUE) CloseLog();
    mainWindow = nullptr;
    active = 0;
    w32::ClearFailures();
    w32::ResetLayer();
}

COLORREF BackBufferPixel(int x, int y)
{
    if (!DDSBackBuffer) return CLR_INVALID;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(DDSBackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return CLR_INVALID;
    COLORREF colour = CLR_INVALID;
    if (x >= 0 && y >= 0 && (DWORD)x < desc.dwWidth && (DWORD)y < desc.dwHeight) {
        const uint8_t* row = (const uint8_t*)desc.lpSurface + (size_t)y * (size_t)desc.lPitch;
        uint16_t p;
        memcpy(&p, row + 2 * x, 2);
        unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        colour = RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
    DDSBackBuffer->Unlock(nullptr);
    return colour;
}

COLORREF Through565(COLORREF colour)
{
    // GDI keeps each channel's high bits (0xC0 becomes 24 of 31 and 48 of 63);
    // reading back expands by bit replication.
    unsigned r = GetRValue(colour) >> 3;
    unsigned g = GetGValue(colour) >> 2;
    unsigned b = GetBValue(colour) >> 3;
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

void MoveCursorToClient(int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(mainWindow, &point);
    SetCursorPos(point.x, point.y);
}

bool SaveBackBufferPng(const char* path)
{
    return DDSBackBuffer && w32::SaveSurfacePng(DDSBackBuffer, path);
}

std::string MakeTempDir(const char* prefix)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::string buffer = pattern;
    if (!mkdtemp(buffer.data())) return std::string();
    return buffer;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

LogCapture::LogCapture()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    dir_ = MakeTempDir("qmlog");
    if (!dir_.empty() && chdir(dir_.c_str()) == 0) OpenLog();
}

LogCapture::~LogCapture()
{
    if (logFile != INVALID_HANDLE_VALUE) CloseLog();
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
        // Nothing sensible is left to do; the next test starts in the temporary directory.
    }
}

std::string LogCapture::Text() const
{
    return ReadFileText(dir_ + "/norvask.log");
}

void DisplayTest::SetUp()
{
    ASSERT_EQ(OpenTestDisplay(), 0) << "the in-process display could not be created";
}

void DisplayTest::TearDown()
{
    CloseTestDisplay();
}

} // namespace qmtest
