// say_once.cpp -- the layer's diagnostics that would repeat: each said once on standard error
#include "common/say_once.h"

#include <stdio.h>

#include <set>

namespace w32 {

void SayOnce(const std::string& text)
{
    SayOnce(text, text);
}

void SayOnce(const std::string& key, const std::string& text)
{
    static std::set<std::string> said; // the layer runs on one thread
    if (!said.insert(key).second) return;
    fprintf(stderr, "w32: %s\n", text.c_str());
}

} // namespace w32
