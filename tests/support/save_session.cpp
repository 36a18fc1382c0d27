// save_session.cpp -- what the `Save` keyword's session tests share
#include "tests/support/save_session.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qmtest {

const char* const TITLE_CLEAN = "w32: window title \"Quenmoor World Editor\"";
const char* const TITLE_UNSAVED = "w32: window title \"Quenmoor World Editor *\"";
const char* const QUESTION = "\"Save changes to level.dat?\"";
const std::string START = "move 320 240\nframes 3\n";

std::string Level(size_t tail)
{
    std::string bytes(GRID_BYTES + tail, '\0');
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            // Two sine waves lowered by 150; the clamp turns negative values into 0, the sea, and
            // h never exceeds 350.
            double h = 500 * sin(column * 2 * M_PI / 64) * sin(row * 2 * M_PI / 48) - 150;
            int height = std::clamp((int)h, 0, 1280);
            // Two bytes per height, low byte first: 300 is stored as 0x2C, 0x01.
            bytes[2 * (row * 128 + column)] = (char)(height & 0xFF);
            bytes[2 * (row * 128 + column) + 1] = (char)(height >> 8);
        }
    // Tail bytes vary with their position, so any change to the tail shows in a byte comparison.
    for (size_t i = GRID_BYTES; i < bytes.size(); ++i) bytes[i] = (char)(i * 131 + (i >> 11));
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
    // Stops at the end of a short file and leaves the remaining heights 0.
    for (size_t i = 0; i < heights.size() && 2 * i + 1 < bytes.size(); ++i)
        heights[i] = (uint16_t)((uint8_t)bytes[2 * i] | (uint8_t)bytes[2 * i + 1] << 8);
    return heights;
}

// Keys by virtual-key code: 17 Ctrl, 16 Shift.
std::string Stroke(int x, int y, int frames, const char* button)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\npress " + button + "\nframes "
           + std::to_string(frames) + "\nrelease " + button + "\nframes 2\n";
}

std::string Ctrl(char key, bool shift)
{
    std::string k = std::to_string((int)key);
    // Ctrl('S') gives keydown 17, keydown 83, keyup 83, keyup 17 and two frames; Shift, when asked
    // for, is pressed after Ctrl and released before it.
    return std::string("keydown 17\n") + (shift ? "keydown 16\n" : "") + "keydown " + k + "\nkeyup " + k + "\n"
           + (shift ? "keyup 16\n" : "") + "keyup 17\nframes 2\n";
}

Session RunEditor(const std::string& arguments, const std::string& script, const std::string& level,
                  SessionOptions options)
{
    // Appended last, this level.dat is written after the caller's files and replaces any file of
    // that name among them.
    options.files.push_back({"level.dat", level});
    Session s = RunSession(arguments, script, options);
    EXPECT_FALSE(s.timedOut);
    return s;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Resuming one character after each hit counts overlapping matches: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string LastTitle(const std::string& errors)
{
    size_t at = errors.rfind("w32: window title ");
    // When no newline follows the last title line, the rest of the text is returned.
    return at == std::string::npos ? "" : errors.substr(at, errors.find('\n', at) - at);
}

std::string BoxAnswers(const std::string& errors)
{
    std::string boxes;
    for (size_t at = errors.find("w32: message box"); at != std::string::npos;
         at = errors.find("w32: message box", at + 1)) {
        const size_t end = errors.find('\n', at);
        // The answer is what follows the last "-> " on the box's own line; lines without one add
        // nothing.
        const size_t arrow = errors.rfind("-> ", end);
        if (arrow != std::string::npos && arrow > at) boxes += errors.substr(arrow + 3, end - arrow - 3) + " ";
    }
    return boxes;
}

} // namespace qmtest
