// device_ready.h -- the notice that the display device was created or re-created
//
// The display device lies below the controls that set up their device state
// on a new device, so it cannot reach them itself: it raises this notice, and
// the one listener passes it on. The SCREEN listens (controls/screen.cpp) and
// broadcasts CM_DEVICEREADY to the whole control tree.
#pragma once

#include <stdint.h>

typedef void (*DEVICEREADYLISTENER)();

// `listener` hears every notice from now on; nullptr: nobody does.
void ListenForDeviceReady(DEVICEREADYLISTENER listener);
// Passes the notice to the listener. Returns 0.
int32_t NotifyDeviceReady();
