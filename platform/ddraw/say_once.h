// say_once.h -- one line on standard error per unsupported feature
#pragma once

namespace w32 {

// Writes "w32: <what> is not supported" to stderr the first time `what` is seen.
// The caller still returns the API's error; this only makes the gap visible.
void SayUnsupportedOnce(const char* what);

} // namespace w32
