// recorder.h -- a window for the tests that records what its procedure receives
#pragma once

#include <w32_layer.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording window procedure saw, in order.
std::vector<Received>& Log();

// The program's own `active` rule: WM_ACTIVATE sets it to whether the window
// is not minimised, WM_SETFOCUS to 1, WM_KILLFOCUS to 0.
extern int active;

// Messages of `kinds` in the log, in order, as names ("ACTIVATE(1,0)" ...).
std::string Trace(std::initializer_list<UINT> kinds);

// Run a message loop until nothing is queued (dispatching everything).
void Drain();

// A fresh layer with one popup window of the recording class.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND CreateRecordedWindow(DWORD style, int x, int y, int w, int h);
    HWND window = nullptr;
};
