// save_script.h -- what the `Save` keyword's sessions share: levels, script pieces, reading the host's reports
//
// The editor runs at 640 x 480 on the headless host. Message boxes and title
// changes are read from the host's standard error ("w32: message box ...",
// "w32: window title ..."). Strokes are made at different places so that no
// press is taken for the second half of a double click.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/session.h"

namespace qmtest {

constexpr size_t GRID_BYTES = 32768;
extern const char* const TITLE_CLEAN;   // the host's line for the title of ./level.dat without '*'
extern const char* const TITLE_UNSAVED; // ... and with it
extern const char* const QUESTION;      // "Save changes to level.dat?", as the host quotes it

// Islands in the sea, then `tail` bytes that the editor must never change;
// another `seed` gives other islands and another tail.
std::string Level(size_t tail, int seed = 0);

// The bytes of a file; "" when there is none.
std::string ReadAll(const std::string& path);

// A file's grid as heights (a short file leaves the rest 0).
std::vector<uint16_t> HeightsOf(const std::string& bytes);

// Script pieces. A stroke of the left (raise) or right (lower) button held for
// `frames` frames at (x, y); Ctrl with a key, by virtual-key code.
std::string Stroke(int x, int y, int frames, const char* button = "left");
std::string Ctrl(char key, bool shift = false);
extern const std::string START; // the cursor in the middle, a few frames

// The editor with `arguments`, `script`, and `level` as level.dat.
Session RunEditor(const std::string& arguments, const std::string& script, const std::string& level,
                  SessionOptions options = {});

size_t Count(const std::string& text, const std::string& what);

// Whole records in a recovery journal's bytes, counted by their lengths alone
// (the editor's own reader is what the sessions test).
size_t JournalRecords(const std::string& bytes);

// Whether `text` holds `pattern`, in which each '*' stands for the random part
// of a temporary file's name (8 letters and digits): "writing level.dat.*.tmp".
bool HasWithRandomName(const std::string& text, const std::string& pattern);

// The names in a folder, sorted; links are listed, not followed.
std::vector<std::string> Listing(const std::string& dir);

// The last title the program set ("w32: window title ..."), or "".
std::string LastTitle(const std::string& errors);

// The message boxes, in order: their texts and answers, one "TEXT -> ANSWER" a line.
std::vector<std::string> Boxes(const std::string& errors);

// The answers of the message boxes in order, e.g. "Yes Cancel ".
std::string BoxAnswers(const std::string& errors);

// Another program's work on the session's folder, done while the editor holds
// at the script's "wait go" line, and only once its title shows an unsaved
// edit, that is after the level has been loaded and edited.
SessionOptions Meanwhile(std::function<void(const std::string& dir)> change, SessionOptions options = {});

} // namespace qmtest
