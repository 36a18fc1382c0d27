// session_script.cpp -- the headless host's session script: parsing
#include "session_script.h"

#include <windows.h>

#include <errno.h>
#include <stdlib.h>
#include <strings.h>

#include <sstream>

namespace w32::host {
namespace {

bool ParseInteger(const std::string& word, int64_t* value)
{
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(word.c_str(), &end, 0);
    if (errno == ERANGE || *end) {
        // HRESULTs are written as unsigned hexadecimal numbers.
        errno = 0;
        unsigned long long u = strtoull(word.c_str(), &end, 0);
        if (errno || *end || word[0] == '-') return false;
        v = static_cast<long long>(u);
    }
    *value = v;
    return true;
}

bool ParseButton(const std::string& word, int64_t* button)
{
    if (strcasecmp(word.c_str(), "left") == 0) *button = 0;
    else if (strcasecmp(word.c_str(), "right") == 0) *button = 1;
    else if (strcasecmp(word.c_str(), "middle") == 0) *button = 2;
    else return false;
    return true;
}

bool ParseKey(const std::string& word, int64_t* vk)
{
    static const struct { const char* name; int vk; } names[] = {
        {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Space", VK_SPACE}, {"Left", VK_LEFT},
        {"Up", VK_UP},         {"Right", VK_RIGHT},   {"Down", VK_DOWN},
    };
    for (const auto& n : names)
        if (strcasecmp(word.c_str(), n.name) == 0) {
            *vk = n.vk;
            return true;
        }
    return ParseInteger(word, vk) && *vk > 0 && *vk < 256;
}

} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>* commands, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        auto fail = [&](const std::string& what) {
            *error = std::to_string(number) + ": " + what;
            return false;
        };
        auto want = [&](size_t count) { return w.size() == count + 1; };
        ScriptCommand c{ScriptOp::Close, number, 0, 0, {}};
        const std::string& name = w[0];
        auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
        if (is("frames") || is("step") || is("clock")) {
            c.op = is("frames") ? ScriptOp::Frames : is("step") ? ScriptOp::Step : ScriptOp::Clock;
            if (!want(1) || !ParseInteger(w[1], &c.a) || c.a < 0 || (c.op == ScriptOp::Clock && c.a > 0xFFFFFFFFLL) ||
                (c.op != ScriptOp::Clock && c.a > 100000000))
                return fail("'" + name + "' wants one non-negative number");
        } else if (is("move")) {
            c.op = ScriptOp::Move;
            if (!want(2) || !ParseInteger(w[1], &c.a) || !ParseInteger(w[2], &c.b) || c.a < -32768 || c.a > 32767 ||
                c.b < -32768 || c.b > 32767)
                return fail("'move' wants two coordinates X Y");
        } else if (is("press") || is("release")) {
            c.op = is("press") ? ScriptOp::Press : ScriptOp::Release;
            if (!want(1) || !ParseButton(w[1], &c.a)) return fail("'" + name + "' wants left, right or middle");
        } else if (is("wheel")) {
            c.op = ScriptOp::Wheel;
            if (!want(1) || !ParseInteger(w[1], &c.a) || c.a < -1000 || c.a > 1000)
                return fail("'wheel' wants a number of notches");
        } else if (is("keydown") || is("keyup")) {
            c.op = is("keydown") ? ScriptOp::KeyDown : ScriptOp::KeyUp;
            if (!want(1) || !ParseKey(w[1], &c.a))
                return fail("'" + name + "' wants Escape, Return, Space, Left, Up, Right, Down or a key code 1..255");
        } else if (is("minimize") || is("restore") || is("blur") || is("focus") || is("lose") || is("close")) {
            c.op = is("minimize") ? ScriptOp::Minimize : is("restore") ? ScriptOp::Restore
                 : is("blur")     ? ScriptOp::Blur     : is("focus")   ? ScriptOp::Focus
                 : is("lose")     ? ScriptOp::Lose     : ScriptOp::Close;
            if (!want(0)) return fail("'" + name + "' takes no arguments");
        } else if (is("answer")) {
            c.op = ScriptOp::Answer;
            if (!want(1)) return fail("'answer' wants yes, no, ok or cancel");
            if (strcasecmp(w[1].c_str(), "yes") == 0) c.a = IDYES;
            else if (strcasecmp(w[1].c_str(), "no") == 0) c.a = IDNO;
            else if (strcasecmp(w[1].c_str(), "ok") == 0) c.a = IDOK;
            else if (strcasecmp(w[1].c_str(), "cancel") == 0) c.a = IDCANCEL;
            else return fail("'answer' wants yes, no, ok or cancel");
        } else if (is("fail")) {
            c.op = ScriptOp::Fail;
            c.b = 1;
            if (w.size() < 3 || w.size() > 4 || !ParseInteger(w[2], &c.a) || c.a < -0x80000000LL || c.a > 0xFFFFFFFFLL ||
                (w.size() == 4 && (!ParseInteger(w[3], &c.b) || c.b < 1)))
                return fail("'fail' wants OPERATION HRESULT [COUNT]");
            c.text = w[1];
            c.a = static_cast<int32_t>(static_cast<uint32_t>(c.a));
        } else if (is("screenshot")) {
            c.op = ScriptOp::Screenshot;
            if (!want(1)) return fail("'screenshot' wants a file name");
            c.text = w[1];
        } else {
            return fail("unknown command '" + name + "'");
        }
        commands->push_back(c);
    }
    return true;
}

} // namespace w32::host
