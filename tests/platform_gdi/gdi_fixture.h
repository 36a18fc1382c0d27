// gdi_fixture.h -- a DC on a small off-screen surface, and ways to read it back
#pragma once

#include <gtest/gtest.h>

#include <ddraw.h>
#include <w32_layer.h>

#include <string>

#include "common/pixels.h"

class GdiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 41; // odd: the surface's pitch is wider than its rows
    static constexpr int kHeight = 30;
    static constexpr uint16_t kPaper = 0x0000; // every test starts on black

    void SetUp() override;
    void TearDown() override;

    uint16_t Px(int x, int y) const;
    // The rectangle [left, right) × [top, bottom) as text, one line per row:
    // '.' for a paper pixel, '#' for any other. Out-of-surface pixels read ' '.
    std::string Picture(int left, int top, int right, int bottom) const;
    // How many pixels differ from the paper.
    int Inked() const;
    // Bounding box of the pixels that differ from the paper (empty when none).
    RECT InkBox() const;

    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* surface = nullptr;
    HDC dc = nullptr;
    w32::SurfaceMemory memory{};
};
