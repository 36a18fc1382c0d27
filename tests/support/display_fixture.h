// display_fixture.h -- an in-process display like the editor's, for tests on the headless host
//
// API (namespace qmtest). Coordinates are client coordinates of mainWindow.
//   OpenTestDisplay(width, height, device, proc)  headless host (1024x768 desktop), mainWindow made
//                          as WinMain makes it (class and window "Quenmoor World Editor"; window
//                          procedure `proc`, default the editor's WindowProc), displayMode windowed
//                          width x height on `device` (default RGB), screenWidth/Height, CreateDisplay.
//                          Returns CreateDisplay's result (0: DDSBackBuffer, D3DDevice ... exist).
//   CloseTestDisplay()     ReleaseDisplay, close the log if one is open, w32::ResetLayer.
//   The back buffer:
//     BackBufferImage()    all of it as a picture (RGB565 widened by bit replication, as the
//                          layer's screenshots are); BackBufferPixel(x, y) one pixel as COLORREF.
//     Through565(colour)   what a GDI COLORREF becomes once stored and read back.
//     Pixel(x, y)          one pixel as stored (RGB565); Stored(colour) a COLORREF as stored.
//     AnyPixel(rect, colour)  some pixel inside `rect` (clipped) has the GDI colour.
//     SaveBackBufferPng(path)  the back buffer as an 8-bit RGB PNG.
//   The toolkit on the SCREEN, as the window procedure drives it:
//     ResetScreen()        frees the SCREEN's child nodes, clears focus and default focus and the
//                          scripted failures, clears the back buffer to black, cursor to (0, 0).
//     MoveCursorToClient(x, y); Send(message, wParam) to the SCREEN; PressLeft, ReleaseLeft,
//     KeyDown(vk), KeyUp(vk); PaintFrame(background): the back buffer filled, then WM_PAINT
//     broadcast from the SCREEN. MeasureText(text): its size in the toolkit font.
//   LogCapture             chdir into a fresh temporary directory and OpenLog there; Text() reads
//                          "norvask.log" so far; the destructor closes the log and goes back.
//   Fixtures: DisplayTest (OpenTestDisplay in SetUp, asserting success; CloseTestDisplay in
//     TearDown); ToolkitTest (a display with a plain window procedure and an empty SCREEN over a
//     ground control that covers it, lies lowest and is the default focus, as the landscape is in
//     the editor: a press that hits nothing else lands on it).
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "controls/control.h"
#include "controls/screen.h"
#include "tests/support/picture.h"

namespace qmtest {

int32_t OpenTestDisplay(int width = 640, int height = 480, const GUID& device = IID_IDirect3DRGBDevice,
                        WNDPROC proc = nullptr);
void CloseTestDisplay();

Image BackBufferImage();
COLORREF BackBufferPixel(int x, int y);
COLORREF Through565(COLORREF colour);
uint16_t Pixel(int x, int y);
uint16_t Stored(COLORREF colour);
bool AnyPixel(const RECT& rect, COLORREF colour);
bool SaveBackBufferPng(const char* path);

void ResetScreen();
void MoveCursorToClient(int x, int y);
int32_t Send(uint32_t message, WPARAM wParam = 0);
int32_t PressLeft();
int32_t ReleaseLeft();
int32_t KeyDown(unsigned vk);
int32_t KeyUp(unsigned vk);
int32_t PaintFrame(COLORREF background = 0x000000);
SIZE MeasureText(const char* text);

// A fresh, empty directory under the system's temporary directory.
std::string MakeTempDir(const char* prefix = "qmtest");
std::string ReadFileText(const std::string& path);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text() const;
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

class ToolkitTest : public ::testing::Test {
protected:
    CONTROL ground;

    void SetUp() override;
    void TearDown() override;
};

} // namespace qmtest
