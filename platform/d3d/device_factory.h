// device_factory.h -- how IDirect3D7::CreateDevice obtains the layer's software device
#pragma once

#include <d3d.h>

// A device drawing into `renderTarget` (a surface of this layer); the device
// AddRefs the target and Releases it when it is destroyed. The depth test is on
// by default when a z-buffer is attached to the target at this moment.
HRESULT W32CreateDevice(REFCLSID deviceType, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** device);
