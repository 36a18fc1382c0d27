// device_ready.cpp -- NotifyDeviceReady and its one listener
#include "app/device_ready.h"

// Zero before any constructor runs, so a listener set from a global's
// initialiser is never overwritten.
static DEVICEREADYLISTENER listener = nullptr;

void ListenForDeviceReady(DEVICEREADYLISTENER newListener)
{
    listener = newListener;
}

int32_t NotifyDeviceReady()
{
    if (listener) listener();
    return 0;
}
