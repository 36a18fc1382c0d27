// session_script.h -- the headless host's session script: parsing
//
// One command a line; `#` starts a comment. See docs/platform.md for the list.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace w32::host {

enum class ScriptOp {
    Frames,     // a: frame count
    Step,       // a: milliseconds per frame
    Clock,      // a: tick count
    Move,       // a, b: client coordinates
    Press,      // a: button
    Release,    // a: button
    Wheel,      // a: notches, negative backwards
    KeyDown,    // a: virtual-key code
    KeyUp,      // a: virtual-key code
    Minimize,
    Restore,
    Blur,
    Focus,
    Answer,     // a: IDOK, IDYES or IDNO
    Fail,       // text: operation; a: HRESULT or Win32 error; b: count; skip: calls let through first
    Lose,
    Screenshot, // text: file
    Close,
};

struct ScriptCommand {
    ScriptOp op;
    int line;        // 1-based line in the file
    int64_t a = 0;
    int64_t b = 0;
    int64_t skip = 0;
    std::string text;
};

// Parse a whole script. On an error returns false and sets `error` to
// "LINE: what is wrong".
bool ParseScript(const std::string& text, std::vector<ScriptCommand>* commands, std::string* error);

} // namespace w32::host
