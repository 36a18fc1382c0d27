// device_label.cpp -- device type names for the log's display line and the status line
#include "draw/device_label.h"

#include <d3d.h>

const char* DeviceLogLabel(const GUID& device)
{
    if (device == IID_IDirect3DTnLHalDevice) return "TnLHAL";
    if (device == IID_IDirect3DHALDevice) return "HAL";
    if (device == IID_IDirect3DRGBDevice) return "RGB";
    if (device == IID_IDirect3DRefDevice) return "REF";
    return "?";
}

const char* DeviceStatusLabel(const GUID& device)
{
    if (device == IID_IDirect3DRefDevice) return "Ref";
    return DeviceLogLabel(device);
}
