// device_label.h -- the names of the Direct3D device types in the log and in the status line
#pragma once

#include <windows.h>

// "TnLHAL", "HAL", "RGB", "REF" (the log's "Display:" line).
const char* DeviceLogLabel(const GUID& device);
// The same, but "Ref" for the reference device (the status line).
const char* DeviceStatusLabel(const GUID& device);
