// session_script.cpp -- the headless host's session script: parsing
#include "host/session_script.h"

#include "host/host_headless.h"

#include <windows.h>

#include <stdint.h>
#include <strings.h>

#include <sstream>

namespace w32::host {
namespace {

// "010", "-07": digits after a leading zero, which ParseScriptInteger refuses.
bool HasLeadingZero(const std::string& word)
{
    const size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
    return word.size() > i + 1 && word[i] == '0' && word[i + 1] >= '0' && word[i + 1] <= '9';
}

bool ParseButton(const std::string& word, int64_t* button)
{
    if (strcasecmp(word.c_str(), "left") == 0)
        *button = 0;
    else if (strcasecmp(word.c_str(), "right") == 0)
        *button = 1;
    else if (strcasecmp(word.c_str(), "middle") == 0)
        *button = 2;
    else
        return false;
    return true;
}

bool ParseKey(const std::string& word, int64_t* vk)
{
    static const struct {
        const char* name;
        int vk;
    } names[] = {
        {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Space", VK_SPACE}, {"Left", VK_LEFT},
        {"Up", VK_UP},         {"Right", VK_RIGHT},   {"Down", VK_DOWN},
    };
    for (const auto& n : names)
        if (strcasecmp(word.c_str(), n.name) == 0) {
            *vk = n.vk;
            return true;
        }
    return ParseScriptInteger(word, vk) && *vk > 0 && *vk < 256;
}

} // namespace

// A decimal number with a leading zero is refused rather than read as octal
// (C's convention) or as decimal (the reader's): a script says what it means.
bool ParseScriptInteger(const std::string& word, int64_t* value)
{
    size_t i = word.size() > 0 && word[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    int base = 10;
    if (word.size() > i + 1 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (word.size() > i + 1 && word[i] == '0') {
        return false;
    }
    if (i == word.size()) return false;
    uint64_t v = 0;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (v > (static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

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
            // A number refused for its leading zero is named, as the reason is
            // not obvious from the command's usage.
            if (strcasecmp(w[0].c_str(), "screenshot") != 0)
                for (size_t i = 1; i < w.size(); ++i)
                    if (HasLeadingZero(w[i]))
                        *error += " ('" + w[i]
                                  + "' has a leading zero: write decimal numbers without one, or 0x hexadecimal)";
            return false;
        };
        auto want = [&](size_t count) { return w.size() == count + 1; };
        ScriptCommand c{ScriptOp::Close, number, 0, 0, {}, nullptr, {}, {}};
        const std::string& name = w[0];
        auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
        if (is("frames") || is("step") || is("clock")) {
            c.op = is("frames") ? ScriptOp::Frames : is("step") ? ScriptOp::Step : ScriptOp::Clock;
            if (!want(1) || !ParseScriptInteger(w[1], &c.a) || c.a < 0
                || (c.op == ScriptOp::Clock && c.a > 0xFFFFFFFFLL) || (c.op != ScriptOp::Clock && c.a > 100000000))
                return fail("'" + name + "' wants one non-negative number");
        } else if (is("move")) {
            c.op = ScriptOp::Move;
            if (!want(2) || !ParseScriptInteger(w[1], &c.a) || !ParseScriptInteger(w[2], &c.b) || c.a < -32768
                || c.a > 32767 || c.b < -32768 || c.b > 32767)
                return fail("'move' wants two coordinates X Y");
        } else if (is("press") || is("release")) {
            c.op = is("press") ? ScriptOp::Press : ScriptOp::Release;
            if (!want(1) || !ParseButton(w[1], &c.a)) return fail("'" + name + "' wants left, right or middle");
        } else if (is("wheel")) {
            c.op = ScriptOp::Wheel;
            if (!want(1) || !ParseScriptInteger(w[1], &c.a) || c.a < -1000 || c.a > 1000)
                return fail("'wheel' wants a number of notches");
        } else if (is("keydown") || is("keyup")) {
            c.op = is("keydown") ? ScriptOp::KeyDown : ScriptOp::KeyUp;
            if (!want(1) || !ParseKey(w[1], &c.a))
                return fail("'" + name + "' wants Escape, Return, Space, Left, Up, Right, Down or a key code 1..255");
        } else if (is("minimize") || is("restore") || is("blur") || is("focus") || is("close")) {
            c.op = is("minimize")  ? ScriptOp::Minimize
                   : is("restore") ? ScriptOp::Restore
                   : is("blur")    ? ScriptOp::Blur
                   : is("focus")   ? ScriptOp::Focus
                                   : ScriptOp::Close;
            if (!want(0)) return fail("'" + name + "' takes no arguments");
        } else if (is("answer")) {
            c.op = ScriptOp::Answer;
            static const struct {
                const char* word;
                int answer;
            } answers[] = {
                {"yes", IDYES},          {"no", IDNO},       {"ok", IDOK},
                {"cancel", IDCANCEL},    {"abort", IDABORT}, {"retry", IDRETRY},
                {"ignore", IDIGNORE},    {"return", 0},      {"escape", kAnswerEscape},
                {"close", kAnswerClose},
            };
            const char* usage =
                "'answer' wants one or more of yes, no, ok, cancel, abort, retry, ignore, return, escape, close";
            if (w.size() < 2) return fail(usage);
            for (size_t i = 1; i < w.size(); ++i) {
                bool known = false;
                for (const auto& a : answers)
                    if (strcasecmp(w[i].c_str(), a.word) == 0) {
                        c.answers.push_back(a.answer);
                        known = true;
                    }
                if (!known) return fail(usage);
            }
        } else if (is("screenshot")) {
            c.op = ScriptOp::Screenshot;
            if (!want(1)) return fail("'screenshot' wants a file name");
            c.text = w[1];
        } else if (const LayerCommand* layer = FindLayerCommand(name)) {
            c.op = ScriptOp::Layer;
            c.layer = layer;
            c.words = w;
            if (std::string problem = layer->check(w); !problem.empty()) return fail(problem);
        } else {
            return fail("unknown command '" + name + "'");
        }
        commands->push_back(c);
    }
    return true;
}

} // namespace w32::host
