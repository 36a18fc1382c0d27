// output_check.h -- the one rule of the level tools for the file they write: never one they read, never a stranger
#pragma once

#include <string>
#include <vector>

namespace qmtools {

// What an existing output file may be, to be replaced without --force.
enum class Replaceable {
    kNothing,  // no existing file (levelgen)
    kPng,      // a PNG image (levelpng export)
    kAnything, // whatever is there (levelpng import, which keeps the level's tail)
};

// The tool's --force: given, not given, or not an option of the command.
enum class Force { kOn, kOff, kNotOffered };

// Whether `output` may be written: empty when it may, otherwise why not,
// naming --force where that would allow it. Refused are an output that is one
// of `inputs` -- the same file, however it is named (links are followed, hard
// links compare equal) -- and an existing output that `replaceable` does not
// cover. --force lifts both refusals.
std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs, Replaceable replaceable,
                        Force force);

// The refusal of an existing file that the tool would only replace with
// --force: "'level.dat' already exists and was left as it is; use --force to
// replace it"; `what` says what is wrong with it.
std::string ExistsRefusal(const std::string& output, const char* what = "already exists");

// Whether `a` and `b` name the same existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

// Whether `path` is a regular file that starts with the PNG signature.
bool IsPngFile(const std::string& path);

} // namespace qmtools
