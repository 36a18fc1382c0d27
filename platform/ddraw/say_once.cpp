// say_once.cpp -- one line on standard error per unsupported feature
#include "ddraw/say_once.h"

#include <cstdio>
#include <set>
#include <string>

namespace w32 {

void SayUnsupportedOnce(const char* what)
{
    static std::set<std::string> said;
    if (!said.insert(what).second) return;
    std::fprintf(stderr, "w32: %s is not supported\n", what);
}

} // namespace w32
