// ddraw_fixture.h -- a DirectDraw object, a window and small helpers for the tests
#pragma once

#include <gtest/gtest.h>

#include <d3d.h>
#include <ddraw.h>
#include <w32_layer.h>

#include "ddraw/surface_memory.h"

class DDrawTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A captioned window whose client area is `width` × `height` at (left, top) of the desktop.
    HWND MakeWindow(int left, int top, int width, int height);
    // The window's client area in desktop coordinates.
    RECT ClientRectOnScreen(HWND window);
    // A clipper for `window` attached to `primary` (which holds the only reference).
    void ClipToWindow(IDirectDrawSurface7* primary, HWND window);

    IDirectDrawSurface7* MakeSurface(DWORD caps, int width, int height, const DDPIXELFORMAT* format = nullptr);
    IDirectDrawSurface7* MakePrimary(DWORD caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
    HRESULT TryCreate(DDSURFACEDESC2 desc, IDirectDrawSurface7** out);

    static DDSURFACEDESC2 Desc(DWORD flags, DWORD caps, int width = 0, int height = 0);
    static DDPIXELFORMAT ZFormat(DWORD depth, DWORD flags = DDPF_ZBUFFER);
    static w32::SurfaceMemory Memory(IDirectDrawSurface7* surface);
    static uint16_t Pixel(IDirectDrawSurface7* surface, int x, int y);
    static void Fill(IDirectDrawSurface7* surface, uint16_t value, RECT* rect = nullptr);

    IDirectDraw7* dd = nullptr;
};
