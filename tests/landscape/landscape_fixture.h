// landscape_fixture.h -- a LANDSCAPE of its own on a recording device, a window for the cursor, a clean height map
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>

#include <memory>

#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "recording_device.h"
#include "app/main_window.h"

// The test window sits away from the desktop's corner so that a cursor left
// of or above it has negative client coordinates.
constexpr int WINDOW_X = 100;
constexpr int WINDOW_Y = 50;
constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;

HWND TestWindow();

class LandscapeTest : public ::testing::Test {
protected:
    RecordingDevice device;
    std::unique_ptr<struct LANDSCAPE> land;

    void SetUp() override
    {
        memset(HeightMap, 0, sizeof(HeightMap));
        device.Reset();
        D3DDevice = &device;
        mainWindow = TestWindow();
        displayMode.width = VIEW_W;
        displayMode.height = VIEW_H;
        land = std::make_unique<struct LANDSCAPE>();
        land->width = VIEW_W;
        land->height = VIEW_H;
        CursorAt(VIEW_W / 2, VIEW_H / 2);
    }
    void TearDown() override { D3DDevice = nullptr; }

    // Client coordinates of the test window.
    static void CursorAt(int x, int y) { SetCursorPos(x + WINDOW_X, y + WINDOW_Y); }
};
