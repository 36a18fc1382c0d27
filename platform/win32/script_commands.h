// script_commands.h -- the session script's commands that the layer carries out: fail, kill, wait, lose and signal
#pragma once

namespace w32::win32 {

// Hands `fail`, `kill`, `wait`, `lose` and `signal` to the host's script reader; call before the host
// is made, so that the program's script can use them.
void RegisterScriptCommands();

} // namespace w32::win32
