// display_fixture.h -- an in-process display like the editor's, for unit tests on the headless host
//
// API (namespace qmtest):
//   OpenTestDisplay(width, height, device, proc)  headless host (1024x768 desktop), mainWindow made
//                          as WinMain makes it (class and window "Quenmoor World Editor"; window
//                          procedure `proc`, default the editor's WindowProc), displayMode windowed
//                          width x height on `device` (default RGB), screenWidth/Height, CreateDisplay.
//                          Returns CreateDisplay's result (0: DDSBackBuffer, D3DDevice ... exist).
//   CloseTestDisplay()     ReleaseDisplay, close the log if one is open, w32::ResetLayer.
//   BackBufferPixel(x, y)  the back buffer's pixel as COLORREF 0x00BBGGRR (RGB565 expanded by bit
//                          replication; see Through565).
//   Through565(colour)     what a GDI COLORREF becomes once stored and read back.
//   MoveCursorToClient(x, y)  the cursor to client coordinates of mainWindow.
//   SaveBackBufferPng(path)   the back buffer as an 8-bit RGB PNG.
//   LogCapture             chdir into a fresh temporary directory and OpenLog there; Text() reads
//                          "norvask.log" so far; the destructor closes the log and goes back.
//   DisplayTest            a gtest fixture: OpenTestDisplay in SetUp (asserting success),
//                          CloseTestDisplay in TearDown.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <gtest/gtest.h>

#include <string>

namespace qmtest {

int32_t OpenTestDisplay(int width = 640, int height = 480, const GUID& device = IID_IDirect3DRGBDevice,
                        WNDPROC proc = nullptr);
void CloseTestDisplay();

COLORREF BackBufferPixel(int x, int y);
COLORREF Through565(COLORREF colour);
void MoveCursorToClient(int x, int y);
bool SaveBackBufferPng(const char* path);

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

} // namespace qmtest
