// save_script.cpp -- levels, script pieces and report readers for the `Save` keyword's sessions
#include "tests/support/save_script.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

namespace qmtest {

const char* const TITLE_CLEAN = "w32: window title \"Quenmoor World Editor\"";
const char* const TITLE_UNSAVED = "w32: window title \"Quenmoor World Editor *\"";
const char* const QUESTION = "\"Save changes to level.dat?\"";
const std::string START = "move 320 240\nframes 3\n";

std::string Level(size_t tail, int seed)
{
    // The first GRID_BYTES hold 128 x 128 heights, two bytes each with the low byte first (300 is
    // stored as 0x2C, 0x01); the rest of the string is the tail.
    std::string bytes(GRID_BYTES + tail, '\0');
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            // Two sine waves, shifted by the seed and lowered by 150; the clamp makes every
            // negative value 0, the sea, and h never exceeds 350. At column 0 with seed 0 the
            // first sine is 0, so h is -150 and the height is 0.
            double h = 500 * sin((column + 7 * seed) * 2 * M_PI / 64) * sin((row + 3 * seed) * 2 * M_PI / 48) - 150;
            int height = std::clamp((int)h, 0, 1280);
            bytes[2 * (row * 128 + column)] = (char)(height & 0xFF);
            bytes[2 * (row * 128 + column) + 1] = (char)(height >> 8);
        }
    // Tail bytes depend on their position and the seed, so any change to the tail shows in a byte
    // comparison.
    for (size_t i = GRID_BYTES; i < bytes.size(); ++i) bytes[i] = (char)(i * 131 + (i >> 11) + seed);
    return bytes;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint16_t> HeightsOf(const std::string& bytes)
{
    std::vector<uint16_t> heights(GRID_BYTES / 2);
    // The byte bound lets a short file fill only the heights it covers: a 3-byte file sets
    // heights[0] alone.
    for (size_t i = 0; i < heights.size() && 2 * i + 1 < bytes.size(); ++i)
        heights[i] = (uint16_t)((uint8_t)bytes[2 * i] | (uint8_t)bytes[2 * i + 1] << 8);
    return heights;
}

std::string Stroke(int x, int y, int frames, const char* button)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\npress " + button + "\nframes "
           + std::to_string(frames) + "\nrelease " + button + "\nframes 2\n";
}

std::string Ctrl(char key, bool shift)
{
    std::string k = std::to_string((int)key);
    // Shift is released before Ctrl, the reverse of the order of pressing: Ctrl('S', true) presses
    // 17, 16, 83 and releases 83, 16, 17.
    return std::string("keydown 17\n") + (shift ? "keydown 16\n" : "") + "keydown " + k + "\nkeyup " + k + "\n"
           + (shift ? "keyup 16\n" : "") + "keyup 17\nframes 2\n";
}

Session RunEditor(const std::string& arguments, const std::string& script, const std::string& level,
                  SessionOptions options)
{
    // Appended last, the level is written after the caller's files and replaces any level.dat
    // among them.
    options.files.push_back({"level.dat", level});
    Session s = RunSession(arguments, script, options);
    EXPECT_FALSE(s.timedOut) << s.errors;
    return s;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlaps count: Count("aaa", "aa") is 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

size_t JournalRecords(const std::string& bytes)
{
    // Records follow a 32-byte header; each is a 12-byte head whose bytes 8 to 11 hold a
    // little-endian count n, then 6 bytes per entry and 4 more, so n = 2 takes 28 bytes.
    size_t at = 32, records = 0;
    while (at + 12 <= bytes.size()) {
        const uint32_t n = (uint8_t)bytes[at + 8] | (uint8_t)bytes[at + 9] << 8 | (uint8_t)bytes[at + 10] << 16
                           | (uint32_t)(uint8_t)bytes[at + 11] << 24;
        const size_t length = 12 + 6 * (size_t)n + 4;
        // A zero count or a record running past the end stops the count, so a cut-off last record
        // is not included.
        if (n == 0 || at + length > bytes.size()) break;
        at += length;
        ++records;
    }
    return records;
}

bool HasWithRandomName(const std::string& text, const std::string& pattern)
{
    std::string expression;
    for (char c : pattern) {
        // Each '*' becomes exactly 8 lower-case letters or digits, and regex metacharacters are
        // escaped: "level.dat.*.tmp" becomes level\.dat\.[0-9a-z]{8}\.tmp.
        if (c == '*')
            expression += "[0-9a-z]{8}";
        else if (strchr(".^$|()[]{}+?\\", c))
            expression += std::string("\\") + c;
        else
            expression += c;
    }
    return std::regex_search(text, std::regex(expression));
}

std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string LastTitle(const std::string& errors)
{
    size_t at = errors.rfind("w32: window title ");
    return at == std::string::npos ? "" : errors.substr(at, errors.find('\n', at) - at);
}

std::vector<std::string> Boxes(const std::string& errors)
{
    std::vector<std::string> boxes;
    const std::string head = "w32: message box \"Quenmoor World Editor\": ";
    for (size_t at = errors.find(head); at != std::string::npos; at = errors.find(head, at + 1)) {
        const size_t start = at + head.size();
        boxes.push_back(errors.substr(start, errors.find('\n', start) - start));
    }
    return boxes;
}

std::string BoxAnswers(const std::string& errors)
{
    std::string answers;
    for (size_t at = errors.find("w32: message box"); at != std::string::npos;
         at = errors.find("w32: message box", at + 1)) {
        const size_t end = errors.find('\n', at);
        // The answer is what follows the last "-> " before the line's end; the check `arrow > at`
        // keeps a marker from an earlier line from being taken for this box.
        const size_t arrow = errors.rfind("-> ", end);
        if (arrow != std::string::npos && arrow > at) answers += errors.substr(arrow + 3, end - arrow - 3) + " ";
    }
    return answers;
}

SessionOptions Meanwhile(std::function<void(const std::string& dir)> change, SessionOptions options)
{
    // The flag is held in a shared_ptr because std::function copies the lambda; every copy sees
    // the same flag, so the change runs only once.
    auto done = std::make_shared<bool>(false);
    options.killWhen = [change, done](const std::string& dir) {
        if (*done) return false;
        const std::string errors = ReadAll(dir + "/stderr.txt");
        for (size_t at = errors.find("w32: window title "); at != std::string::npos;
             at = errors.find("w32: window title ", at + 1)) {
            const std::string line = errors.substr(at, errors.find('\n', at) - at);
            if (line.find(" *") == std::string::npos) continue;
            // The change is made before "go" is created, so the editor, waiting at its "wait go"
            // line, resumes only after the folder has been altered.
            change(dir);
            std::ofstream(dir + "/go") << "";
            *done = true;
            break;
        }
        // Always false, so this check never kills the program.
        return false;
    };
    return options;
}

} // namespace qmtest
