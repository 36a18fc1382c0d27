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
    // Skips one leading minus so the test looks at the digits: "-07" has i=1 and then '0','7', so
    // it is true; "0" alone and "0x1F" are false, as nothing or 'x' follows the zero.
    const size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
    return word.size() > i + 1 && word[i] == '0' && word[i + 1] >= '0' && word[i + 1] <= '9';
}

bool ParseButton(const std::string& word, int64_t* button)
{
    // Case does not matter, so "LEFT" also gives 0; the button is stored as 0, 1 or 2 in the
    // command's `a`.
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
    // Names are tried first; any other word must be a script number in 1..255, so "0x41" gives 65
    // and "0" or "256" is refused.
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
    // Only one minus is skipped: "--5" fails later on the second '-'.
    size_t i = word.size() > 0 && word[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    int base = 10;
    if (word.size() > i + 1 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (word.size() > i + 1 && word[i] == '0') {
        return false;
    }
    // A word that is only "-", "0x" or "-0x" has no digits left and is refused here, as is the
    // empty word.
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
        // Refuses the step whose result would pass INT64_MAX: v*base+digit ≤ INT64_MAX is checked
        // as v ≤ (INT64_MAX−digit)/base, so nothing wraps. The most negative value reachable is
        // therefore −INT64_MAX, and INT64_MIN is refused.
        if (v > (static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

namespace {

// The host's own commands' parsers: each fills the command from the line's
// words (the name first, as written) and says what is wrong, or nothing.

std::string ParseCount(const ScriptWords& w, ScriptCommand* c)
{
    // `clock` takes up to 0xFFFFFFFF, the largest unsigned 32-bit value; `frames` and `step` take
    // up to 100000000.
    const int64_t most = c->op == ScriptOp::Clock ? 0xFFFFFFFFLL : 100000000;
    if (w.size() != 2 || !ParseScriptInteger(w[1], &c->a) || c->a < 0 || c->a > most)
        return "'" + w[0] + "' wants one non-negative number";
    return "";
}

std::string ParseMove(const ScriptWords& w, ScriptCommand* c)
{
    // Both coordinates must fit a signed 16-bit value, −32768..32767.
    if (w.size() != 3 || !ParseScriptInteger(w[1], &c->a) || !ParseScriptInteger(w[2], &c->b) || c->a < -32768
        || c->a > 32767 || c->b < -32768 || c->b > 32767)
        return "'move' wants two coordinates X Y";
    return "";
}

std::string ParseButtonLine(const ScriptWords& w, ScriptCommand* c)
{
    if (w.size() != 2 || !ParseButton(w[1], &c->a)) return "'" + w[0] + "' wants left, right or middle";
    return "";
}

std::string ParseWheel(const ScriptWords& w, ScriptCommand* c)
{
    // Notches are limited to ±1000, and zero is accepted.
    if (w.size() != 2 || !ParseScriptInteger(w[1], &c->a) || c->a < -1000 || c->a > 1000)
        return "'wheel' wants a number of notches";
    return "";
}

std::string ParseKeyLine(const ScriptWords& w, ScriptCommand* c)
{
    if (w.size() != 2 || !ParseKey(w[1], &c->a))
        return "'" + w[0] + "' wants Escape, Return, Space, Left, Up, Right, Down or a key code 1..255";
    return "";
}

std::string ParseNothing(const ScriptWords& w, ScriptCommand*)
{
    if (w.size() != 1) return "'" + w[0] + "' takes no arguments";
    return "";
}

// Answers for the next message boxes, in order.
std::string ParseAnswer(const ScriptWords& w, ScriptCommand* c)
{
    static const struct {
        const char* word;
        int answer;
    } answers[] = {
        {"yes", IDYES},     {"no", IDNO},         {"ok", IDOK},  {"cancel", IDCANCEL},      {"abort", IDABORT},
        {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"return", 0}, {"escape", kAnswerEscape}, {"close", kAnswerClose},
    };
    const char* usage =
        "'answer' wants one or more of yes, no, ok, cancel, abort, retry, ignore, return, escape, close";
    if (w.size() < 2) return usage;
    // Each word adds its answer in the order written, so "answer yes no" gives IDYES then IDNO,
    // and repeats are kept; one unknown word refuses the whole line.
    for (size_t i = 1; i < w.size(); ++i) {
        bool known = false;
        for (const auto& a : answers)
            if (strcasecmp(w[i].c_str(), a.word) == 0) {
                c->answers.push_back(a.answer);
                known = true;
            }
        if (!known) return usage;
    }
    return "";
}

std::string ParseScreenshot(const ScriptWords& w, ScriptCommand* c)
{
    if (w.size() != 2) return "'screenshot' wants a file name";
    // The file name is kept as written; its extension is not checked.
    c->text = w[1];
    return "";
}

// The table's order is the order ScriptUsages lists the host's commands in; names are unique, so
// FindHostCommand's first match is the only one.
const HostCommand HOST_COMMANDS[] = {
    {"frames", "frames N", ScriptOp::Frames, ParseCount},
    {"step", "step MS", ScriptOp::Step, ParseCount},
    {"clock", "clock MS", ScriptOp::Clock, ParseCount},
    {"move", "move X Y", ScriptOp::Move, ParseMove},
    {"press", "press B", ScriptOp::Press, ParseButtonLine},
    {"release", "release B", ScriptOp::Release, ParseButtonLine},
    {"wheel", "wheel N", ScriptOp::Wheel, ParseWheel},
    {"keydown", "keydown KEY", ScriptOp::KeyDown, ParseKeyLine},
    {"keyup", "keyup KEY", ScriptOp::KeyUp, ParseKeyLine},
    {"minimize", "minimize", ScriptOp::Minimize, ParseNothing},
    {"restore", "restore", ScriptOp::Restore, ParseNothing},
    {"blur", "blur", ScriptOp::Blur, ParseNothing},
    {"focus", "focus", ScriptOp::Focus, ParseNothing},
    {"answer", "answer A [B ...]", ScriptOp::Answer, ParseAnswer},
    {"screenshot", "screenshot FILE.png", ScriptOp::Screenshot, ParseScreenshot},
    {"close", "close", ScriptOp::Close, ParseNothing},
};

const HostCommand* FindHostCommand(const std::string& name)
{
    for (const HostCommand& command : HOST_COMMANDS)
        if (strcasecmp(name.c_str(), command.name) == 0) return &command;
    return nullptr;
}

} // namespace

std::vector<std::string> ScriptUsages()
{
    std::vector<std::string> usages;
    // The host's usages come first, then the layer's, each in its table's order.
    for (const HostCommand& command : HOST_COMMANDS) usages.push_back(command.usage);
    for (const LayerCommand& command : LayerCommands()) usages.push_back(command.usage);
    return usages;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>* commands, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Every line read counts, blank and comment-only ones included, so `number` is the file's own
    // 1-based line.
    while (std::getline(lines, line)) {
        ++number;
        // Everything from the first '#' on is dropped, even inside a word, and the rest is split
        // at whitespace.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptWords w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        // Builds "LINE: problem" and, for every word with a leading zero, adds why it was refused.
        // `screenshot` is left out, as a file name such as "01.png" would set it off.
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
        // The op is a placeholder that both branches below overwrite before the command is kept.
        ScriptCommand c{ScriptOp::Close, number, 0, 0, {}, nullptr, {}, {}};
        // Host commands are looked up first, so a layer command of the same name would never be
        // reached.
        if (const HostCommand* host = FindHostCommand(w[0])) {
            c.op = host->op;
            if (std::string problem = host->parse(w, &c); !problem.empty()) return fail(problem);
        } else if (const LayerCommand* layer = FindLayerCommand(w[0])) {
            c.op = ScriptOp::Layer;
            c.layer = layer;
            // A layer command keeps all its words, the name included, for the layer to carry out;
            // here it is only checked.
            c.words = w;
            if (std::string problem = layer->check(w); !problem.empty()) return fail(problem);
        } else {
            return fail("unknown command '" + w[0] + "'");
        }
        // Commands are appended as each line passes, so on an error the ones from earlier lines
        // are already in `commands` when false is returned.
        commands->push_back(c);
    }
    return true;
}

} // namespace w32::host
