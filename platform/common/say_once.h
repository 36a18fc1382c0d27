// say_once.h -- the layer's diagnostics that would repeat: each said once on standard error
//
// An unsupported call fails as the API fails and says so here; a program that
// makes the same call every frame gets one line, not one a frame.
#pragma once

#include <string>

namespace w32 {

// Writes "w32: <text>" on a line of standard error the first time this text
// comes; later calls with the same text say nothing.
void SayOnce(const std::string& text);

// The same, once per `key`, for a report whose details vary from call to call
// (the value given to an unsupported state) but that is worth one line.
void SayOnce(const std::string& key, const std::string& text);

} // namespace w32
