// toolkit_display.cpp -- the in-process window and back buffer the toolkit's tests draw on
#include "toolkit_display.h"

#include <w32_layer.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/rgb565.h"
#include "controls/drawing.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "app/main_window.h"

namespace toolkit_test {

namespace {

// Passes every message to DefWindowProcA; the window only serves as the target the controls map
// cursor positions through and as the owner of DirectDraw's cooperative level.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Stops the whole run with the name of the failed step, so no test goes on drawing into a display
// that was never set up.
void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "toolkit test display: %s failed\n", what);
        abort();
    }
}

} // namespace

void OpenDisplay(int width, int height)
{
    // A static guard makes every later call return at once, whatever size it asks for; the first
    // call's size stays.
    static bool open = false;
    if (open) return;
    open = true;
    w32::UseHeadlessHost(1024, 768);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.lpszClassName = "ToolkitTest";
    Check(RegisterClassA(&windowClass) != 0, "RegisterClassA");
    mainWindow = CreateWindowExA(0, "ToolkitTest", "Toolkit Test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
    Check(mainWindow != nullptr, "CreateWindowExA");

    // Records the buffer's size and 16-bit depth in displayMode, where code outside the test reads
    // the display's dimensions.
    displayMode.width = (uint16_t)width;
    displayMode.height = (uint16_t)height;
    displayMode.depth = 16;
    displayMode.fullScreen = 0;

    Check(SUCCEEDED(DirectDrawCreateEx(nullptr, (void**)&DD, IID_IDirectDraw7, nullptr)), "DirectDrawCreateEx");
    Check(SUCCEEDED(DD->SetCooperativeLevel(mainWindow, DDSCL_NORMAL)), "SetCooperativeLevel");
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    // An off-screen surface in system memory, which Pixel and AnyPixel lock and read back.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    Check(SUCCEEDED(DD->CreateSurface(&desc, &DDSBackBuffer, nullptr)), "CreateSurface");
}

void ResetScreen()
{
    // The child nodes form a ring, so the walk stops on returning to the first node; next is saved
    // before each delete. Only the nodes are freed, not the controls they point to.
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
    MoveCursor(0, 0);
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void MoveCursor(int x, int y)
{
    POINT point = {x, y};
    // Converted to screen coordinates, so a control that calls ScreenToClient on mainWindow gets x
    // and y back.
    ClientToScreen(mainWindow, &point);
    SetCursorPos(point.x, point.y);
}

int32_t Send(uint32_t message, WPARAM wParam)
{
    // lParam is always 0: the controls take the cursor from GetCursorPos, not from the message.
    return SEND(&SCREEN, message, wParam, 0);
}

int32_t PressLeft() { return Send(WM_LBUTTONDOWN, MK_LBUTTON); }
int32_t ReleaseLeft() { return Send(WM_LBUTTONUP, 0); }
int32_t KeyDown(unsigned vk) { return Send(WM_KEYDOWN, vk); }
int32_t KeyUp(unsigned vk) { return Send(WM_KEYUP, vk); }

int32_t PaintFrame(COLORREF background)
{
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    // The fill is given in the surface's 16-bit form; the default 0x000000 is stored as 0.
    fx.dwFillColor = Stored(background);
    DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return BROADCAST(&SCREEN, WM_PAINT, 0, 0);
}

uint16_t Pixel(int x, int y)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    Check(SUCCEEDED(DDSBackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)), "Lock");
    uint16_t value = 0;
    // A point outside the buffer reads as 0, the same as a black pixel.
    if (x >= 0 && y >= 0 && x < (int)desc.dwWidth && y < (int)desc.dwHeight)
        value = ((const uint16_t*)((const uint8_t*)desc.lpSurface + (ptrdiff_t)y * desc.lPitch))[x];
    DDSBackBuffer->Unlock(nullptr);
    return value;
}

uint16_t Stored(COLORREF colour)
{
    return w32::ColorrefTo565(colour);
}

bool AnyPixel(const RECT& rect, COLORREF colour)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    Check(SUCCEEDED(DDSBackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)), "Lock");
    uint16_t wanted = Stored(colour);
    bool found = false;
    // Negative edges start at 0 and the far edges stop at the buffer's size; an empty or inverted
    // rectangle gives false. The outer loop ends as soon as a match is found.
    for (int y = rect.top < 0 ? 0 : rect.top; y < rect.bottom && y < (int)desc.dwHeight && !found; ++y) {
        const uint16_t* row = (const uint16_t*)((const uint8_t*)desc.lpSurface + (ptrdiff_t)y * desc.lPitch);
        for (int x = rect.left < 0 ? 0 : rect.left; x < rect.right && x < (int)desc.dwWidth; ++x)
            if (row[x] == wanted) {
                found = true;
                break;
            }
    }
    DDSBackBuffer->Unlock(nullptr);
    return found;
}

SIZE MeasureText(const char* text)
{
    HDC dc;
    SIZE size = {0, 0};
    Check(SUCCEEDED(DDSBackBuffer->GetDC(&dc)), "GetDC");
    HFONT font = CreateToolkitFont();
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPointA(dc, text, (int)strlen(text), &size);
    // The previous font is put back before the new one is deleted, and the DC is released so the
    // surface can be locked again.
    SelectObject(dc, old);
    DeleteObject(font);
    DDSBackBuffer->ReleaseDC(dc);
    return size;
}

bool SaveBackBuffer(const char* path)
{
    return w32::SaveSurfacePng(DDSBackBuffer, path);
}

} // namespace toolkit_test
