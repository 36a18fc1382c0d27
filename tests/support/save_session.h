// save_session.h -- what the `Save` keyword's session tests share: a level with a tail, strokes, shortcuts, boxes
//
// API (namespace qmtest), for the editor at 640 x 480 on the headless host:
//   Level(tail)  islands in the sea, then `tail` bytes the editor must never change.
//   ReadAll(path)  a file's bytes; HeightsOf(bytes) its grid as heights.
//   Stroke(x, y, frames, button)  a press at (x, y) held for `frames` frames, then released.
//   Ctrl(key, shift)  Ctrl (+ Shift) + key, then two frames.  START: the cursor in the middle.
//   RunEditor(arguments, script, level, options)  a session with `level` as level.dat.
//   Count(text, what)  how often `what` occurs.  LastTitle(errors): the last title set.
//   BoxAnswers(errors)  the answers of the message boxes in order, e.g. "Yes Cancel ".
#pragma once

#include "tests/support/session.h"

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace qmtest {

constexpr size_t GRID_BYTES = 32768;
extern const char* const TITLE_CLEAN;   // the host's line for the title without '*'
extern const char* const TITLE_UNSAVED; // ... and with it
extern const char* const QUESTION;      // "Save changes to level.dat?", as the host quotes it
extern const std::string START;

std::string Level(size_t tail);
std::string ReadAll(const std::string& path);
std::vector<uint16_t> HeightsOf(const std::string& bytes);
std::string Stroke(int x, int y, int frames, const char* button = "left");
std::string Ctrl(char key, bool shift = false);
Session RunEditor(const std::string& arguments, const std::string& script, const std::string& level,
                  SessionOptions options = {});
size_t Count(const std::string& text, const std::string& what);
std::string LastTitle(const std::string& errors);
std::string BoxAnswers(const std::string& errors);

} // namespace qmtest
