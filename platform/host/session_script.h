// session_script.h -- the headless host's session script: parsing
//
// One command a line; `#` starts a comment. See docs/platform.md for the list.
// Each command is a row of a table: the host's own (HOST_COMMANDS, parsed here
// into a ScriptCommand the headless host carries out) and those the layer
// above the host carries out (layer_commands.h, kept as their words, checked
// by the layer).
#pragma once

#include "host/layer_commands.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace w32::host {

enum class ScriptOp {
    Frames,  // a: frame count
    Step,    // a: milliseconds per frame
    Clock,   // a: tick count
    Move,    // a, b: client coordinates
    Press,   // a: button
    Release, // a: button
    Wheel,   // a: notches, negative backwards
    KeyDown, // a: virtual-key code
    KeyUp,   // a: virtual-key code
    Minimize,
    Restore,
    Blur,
    Focus,
    Answer,     // answers: for the next boxes, each a button id, 0 (Return), kAnswerEscape or kAnswerClose
    Screenshot, // text: file
    Close,
    Layer, // layer, words: carried out by the layer
};

struct ScriptCommand {
    ScriptOp op;
    int line; // 1-based line in the file
    int64_t a = 0;
    int64_t b = 0;
    std::string text;
    const LayerCommand* layer = nullptr;
    ScriptWords words;
    std::vector<int> answers;
};

// A command the host carries out itself: a row of the same kind as the layer's
// (layer_commands.h), with the parser that fills a ScriptCommand of `op`.
struct HostCommand {
    const char* name;  // matched without regard to case
    const char* usage; // the command as docs/platform.md's table shows it
    ScriptOp op;
    // Empty when the words make a good command (then filled in), otherwise what is wrong.
    std::string (*parse)(const ScriptWords& words, ScriptCommand* command);
};

// The usage of every command a script can hold, the host's and the layer's:
// what the docs' table lists (tests hold the two together).
std::vector<std::string> ScriptUsages();

// A number as scripts write it: decimal, or hexadecimal after 0x, with an
// optional minus sign; false for anything else, a decimal number with a
// leading zero included.
bool ParseScriptInteger(const std::string& word, int64_t* value);

// Parse a whole script. On an error returns false and sets `error` to
// "LINE: what is wrong".
bool ParseScript(const std::string& text, std::vector<ScriptCommand>* commands, std::string* error);

} // namespace w32::host
