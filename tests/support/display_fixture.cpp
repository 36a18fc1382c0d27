// display_fixture.cpp -- the in-process display for tests: window, display device, pixels, the SCREEN, log
#include "tests/support/display_fixture.h"

#include "common/rgb565.h"
#include "controls/drawing.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "app/log.h"
#include "app/main_window.h"
#include "shell/main_loop.h"
#include "shell/window_proc.h"

#include <w32_layer.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qmtest {

// Builds a zero-size popup window on a 1024 by 768 headless host, then sets the display mode and
// creates the display. It returns -1 if the window cannot be made, and otherwise CreateDisplay's
// result.
int32_t OpenTestDisplay(int width, int height, const GUID& device, WNDPROC proc)
{
    w32::UseHeadlessHost(1024, 768);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    // A null proc picks the editor's WindowProc. ToolkitTest passes DefWindowProcA instead.
    windowClass.lpfnWndProc = proc ? proc : WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = APP_TITLE;
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, APP_TITLE, APP_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance,
                                 nullptr);
    if (!mainWindow) return -1;
    SetFocus(mainWindow);

    // screenWidth and screenHeight come from the headless desktop, so they are 1024 and 768.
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
    // The display is released before the layer is reset. The log is closed only if one is open.
    // mainWindow and active are cleared for the next test.
    ReleaseDisplay();
    if (logFile != INVALID_HANDLE_VALUE) CloseLog();
    mainWindow = nullptr;
    active = 0;
    w32::ClearFailures();
    w32::ResetLayer();
}

namespace {

// The back buffer locked for reading, for as long as it lives; rows of RGB565.
class LockedBackBuffer {
public:
    LockedBackBuffer()
    {
        desc_.dwSize = sizeof desc_;
        // Locks the buffer read-only, waiting if needed. With no back buffer or a failed lock, a
        // test failure is recorded and Width and Height return 0, so every loop over the buffer
        // runs zero times.
        locked_ =
            DDSBackBuffer && SUCCEEDED(DDSBackBuffer->Lock(nullptr, &desc_, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
        EXPECT_TRUE(locked_) << "the back buffer could not be locked";
    }
    ~LockedBackBuffer()
    {
        if (locked_) DDSBackBuffer->Unlock(nullptr);
    }
    int Width() const { return locked_ ? (int)desc_.dwWidth : 0; }
    int Height() const { return locked_ ? (int)desc_.dwHeight : 0; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    const uint16_t* Row(int y) const
    {
        // Steps by lPitch, the row length in bytes, which can be more than twice the width.
        return (const uint16_t*)((const uint8_t*)desc_.lpSurface + (ptrdiff_t)y * desc_.lPitch);
    }

private:
    DDSURFACEDESC2 desc_ = {};
    bool locked_ = false;
};

COLORREF Widened(uint16_t p)
{
    return w32::PixelToColorref(p);
}

} // namespace

Image BackBufferImage()
{
    const LockedBackBuffer buffer;
    Image image(buffer.Width(), buffer.Height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.SetPixel(x, y, Widened(buffer.Row(y)[x]));
    return image;
}

COLORREF BackBufferPixel(int x, int y)
{
    const LockedBackBuffer buffer;
    // A point outside the buffer gives CLR_INVALID, so a colour comparison there fails.
    return buffer.Inside(x, y) ? Widened(buffer.Row(y)[x]) : CLR_INVALID;
}

uint16_t Pixel(int x, int y)
{
    const LockedBackBuffer buffer;
    // A point outside the buffer gives 0, the same value as black.
    return buffer.Inside(x, y) ? buffer.Row(y)[x] : 0;
}

uint16_t Stored(COLORREF colour)
{
    return w32::ColorrefTo565(colour);
}

bool AnyPixel(const RECT& rect, COLORREF colour)
{
    // Compares stored RGB565 values, so colours that differ only in bits lost by the conversion
    // count as equal. The rectangle is clipped to the buffer, with negative starts raised to 0.
    const LockedBackBuffer buffer;
    const uint16_t wanted = Stored(colour);
    for (int y = std::max<int>(rect.top, 0); y < rect.bottom && y < buffer.Height(); ++y)
        for (int x = std::max<int>(rect.left, 0); x < rect.right && x < buffer.Width(); ++x)
            if (buffer.Row(y)[x] == wanted) return true;
    return false;
}

COLORREF Through565(COLORREF colour)
{
    // The round trip a drawn GDI colour takes, for predicting what BackBufferPixel will read back.
    return Widened(Stored(colour));
}

void MoveCursorToClient(int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(mainWindow, &point);
    SetCursorPos(point.x, point.y);
}

static HRESULT FillBackBuffer(COLORREF colour)
{
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    // A colour fill uses the stored RGB565 value, not the COLORREF.
    fx.dwFillColor = Stored(colour);
    return DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void ResetScreen()
{
    // Walks the circular list of child nodes from firstChild until it comes back round, deleting
    // each node. next is read before the delete. The controls themselves are not freed.
    CHILDNODE* node = SCREEN.firstChild;
    if (node) {
        do {
            CHILDNODE* next = node->next;
            delete node;
            node = next;
        } while (node != SCREEN.firstChild);
    }
    SCREEN.firstChild = nullptr;
    SCREEN.lastChild = nullptr;
    SCREEN.focus = nullptr;
    SCREEN.defaultFocus = nullptr;
    w32::ClearFailures();
    MoveCursorToClient(0, 0);
    FillBackBuffer(0x000000);
}

int32_t Send(uint32_t message, WPARAM wParam)
{
    // lParam is always 0, so mouse messages sent this way carry no coordinates.
    return SEND(&SCREEN, message, wParam, 0);
}

int32_t PressLeft()
{
    return Send(WM_LBUTTONDOWN, MK_LBUTTON);
}
int32_t ReleaseLeft()
{
    return Send(WM_LBUTTONUP, 0);
}
int32_t KeyDown(unsigned vk)
{
    return Send(WM_KEYDOWN, vk);
}
int32_t KeyUp(unsigned vk)
{
    return Send(WM_KEYUP, vk);
}

int32_t PaintFrame(COLORREF background)
{
    const HRESULT filled = FillBackBuffer(background);
    // A failed fill is returned without broadcasting WM_PAINT.
    if (FAILED(filled)) return (int32_t)filled;
    return BROADCAST(&SCREEN, WM_PAINT, 0, 0);
}

SIZE MeasureText(const char* text)
{
    SIZE size = {0, 0};
    HDC dc;
    // Returns 0 by 0 without a back buffer or its DC. The font is made for each call and deleted
    // afterwards, and the old font is put back before the DC is released.
    if (!DDSBackBuffer || FAILED(DDSBackBuffer->GetDC(&dc))) return size;
    HFONT font = CreateToolkitFont();
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPointA(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DDSBackBuffer->ReleaseDC(dc);
    return size;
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
    // mkdtemp replaces the X's in the buffer in place. On failure an empty string is returned,
    // which LogCapture checks before changing directory.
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
    // Remembers the working directory, then opens the log in a new temporary one. Text later reads
    // norvask.log from that directory.
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    dir_ = MakeTempDir("qmlog");
    if (!dir_.empty() && chdir(dir_.c_str()) == 0) OpenLog();
}

LogCapture::~LogCapture()
{
    if (logFile != INVALID_HANDLE_VALUE) CloseLog();
    // Goes back only if the earlier directory could be read.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
        // Nothing sensible is left to do; the next test starts in the temporary directory.
    }
}

std::string LogCapture::Text() const
{
    // Reads the whole file again on each call, so it includes everything logged up to that moment.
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

void ToolkitTest::SetUp()
{
    // A plain window procedure: the toolkit's messages come from the test, not the editor.
    ASSERT_EQ(OpenTestDisplay(640, 480, IID_IDirect3DRGBDevice, DefWindowProcA), 0)
        << "the in-process display could not be created";
    // Frees any child nodes left on the SCREEN before ground is added.
    ResetScreen();
    ground.width = 640;
    ground.height = 480;
    // ground is added first, so it lies lowest. As default focus, it takes a press that hits
    // nothing else.
    ADD(&SCREEN, &ground);
    SCREEN.defaultFocus = &ground;
}

void ToolkitTest::TearDown()
{
    // The child nodes are freed before the display is closed.
    ResetScreen();
    CloseTestDisplay();
}

} // namespace qmtest
