// display.h -- the requested display mode and the DirectDraw / Direct3D objects made from it
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include <stdint.h>

struct DisplayMode {
    uint16_t width;     // pixels: display mode, or client area of the window
    uint16_t height;    // pixels
    uint16_t depth;     // bits per pixel, always 16
    uint8_t fullScreen; // 1 exclusive full screen, 0 a window
    GUID deviceGuid;    // the Direct3D 7 device type
};

extern DisplayMode displayMode;

extern IDirectDraw7* DD;
extern IDirectDrawSurface7* DDSPrimary;
extern IDirectDrawSurface7* DDSBackBuffer;
extern IDirectDrawSurface7* DDSZBuffer;
extern IDirect3D7* D3D;
extern IDirect3DDevice7* D3DDevice;
extern RECT clientRect; // windowed: the client area in screen coordinates

// CreateDisplay must only run when nothing exists (at start or after
// ReleaseDisplay); a failing step leaves the earlier objects in place.
int32_t CreateDisplay();
int32_t ReleaseDisplay();
int32_t RestoreDisplay();
int32_t RecreateDisplay();
HRESULT CALLBACK FindZBufferFormat(DDPIXELFORMAT* offered, void* record);
// clientRect = the window's client area in screen coordinates (after a move).
void UpdateClientRect();
