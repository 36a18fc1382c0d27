// switch_setting.h -- a setting of the layer that is 0 or 1
#pragma once

namespace w32 {

// The environment variable `name` as a switch: on when unset or empty, off for
// "0", on for "1". Any other value stops the program with exit code 2, as
// every bad setting of the layer does.
bool SwitchSetting(const char* name);

} // namespace w32
