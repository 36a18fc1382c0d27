// icon_resource.cpp -- gives the Linux build its icon resource 101
//
// On Windows the resource compiler links quenmoor.ico into the executable and
// LoadIconA finds it there. The layer has no resource section, so this file,
// linked only into the Linux executable, hands it the same artwork before
// WinMain runs.
#include <w32_layer.h>

#include "res/quenmoor_icon.h"

namespace {

struct IconResourceRegistration {
    IconResourceRegistration() { w32::RegisterIconResource(kQuenmoorIconId, kQuenmoorIcon); }
};

const IconResourceRegistration registration;

} // namespace
