// command_line_test.cpp -- the keywords of the command line and how tokens are cut
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "shell/command_line.h"
#include "shell/save_command.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// The settings a line should give; the device is held by pointer so each case can name one of the
// device GUIDs and compare it by value.
struct Expected {
    uint16_t width, height;
    uint8_t fullScreen;
    const GUID* device;
};

// The text stays until the next Parse, as the program's command line stays
// for the run: levelPath may point into it.
DisplayMode Parse(const std::string& line)
{
    // Static so its storage outlives the call: levelPath may be left pointing into it, and the
    // next Parse overwrites it.
    static std::vector<char> text;
    // The globals are reset before every parse because the parser only changes what a token names;
    // an empty line therefore gives back exactly these defaults: 640 x 480, full screen, HAL.
    displayMode = {640, 480, 16, 1, IID_IDirect3DHALDevice};
    levelPath = "level.dat";
    text.assign(line.begin(), line.end());
    // ParseCommandLine ends tokens by writing into the text, so it gets a writable, NUL-terminated
    // copy rather than the string's own buffer.
    text.push_back('\0');
    ParseCommandLine(text.data());
    return displayMode;
}

TEST(CommandLine, KeywordTable)
{
    struct Case {
        const char* line;
        Expected expected;
    };
    const Case cases[] = {
        {"", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"win 800X600 ref", {800, 600, 0, &IID_IDirect3DRefDevice}},
        {"WIN", {640, 480, 0, &IID_IDirect3DHALDevice}},
        {"640x400", {640, 400, 1, &IID_IDirect3DHALDevice}},
        {"640x400 1024x768", {1024, 768, 1, &IID_IDirect3DHALDevice}},
        {"1024x768 640x480", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"tnl", {640, 480, 1, &IID_IDirect3DTnLHalDevice}},
        {"rgb", {640, 480, 1, &IID_IDirect3DRGBDevice}},
        {"Ref HAL", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"RGB TnL", {640, 480, 1, &IID_IDirect3DTnLHalDevice}},
        // Only the space separates; a keyword must match the whole token.
        {"  Win  ", {640, 480, 0, &IID_IDirect3DHALDevice}},
        {"Win  Ref", {640, 480, 0, &IID_IDirect3DRefDevice}},
        {"Windowed", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"-Win", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"Wi", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"Win\tHAL", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"\"Win\"", {640, 480, 1, &IID_IDirect3DHALDevice}},
        {"800x600x16", {640, 480, 1, &IID_IDirect3DHALDevice}},
        // There is no way back to full screen once "Win" has appeared.
        {"Win 1024x768 HAL", {1024, 768, 0, &IID_IDirect3DHALDevice}},
    };
    // Among sizes the last one wins: "640x400 1024x768" gives 1024 x 768. No keyword touches the
    // depth, so it stays 16 in every case.
    for (const Case& c : cases) {
        DisplayMode mode = Parse(c.line);
        EXPECT_EQ(mode.width, c.expected.width) << '"' << c.line << '"';
        EXPECT_EQ(mode.height, c.expected.height) << '"' << c.line << '"';
        EXPECT_EQ(mode.fullScreen, c.expected.fullScreen) << '"' << c.line << '"';
        EXPECT_TRUE(mode.deviceGuid == *c.expected.device) << '"' << c.line << '"';
        EXPECT_EQ(mode.depth, 16) << '"' << c.line << '"';
    }
}

TEST(CommandLine, TokensAreTerminatedInPlace)
{
    // Indices: "Win" 0-2, "800x600" 4-10, spaces at 11 and 12, "Ref" 13-15; only the space at 11
    // becomes a terminator.
    char text[] = "Win 800x600  Ref";
    displayMode = {640, 480, 16, 1, IID_IDirect3DHALDevice};
    ParseCommandLine(text);
    EXPECT_STREQ(text, "Win");
    EXPECT_STREQ(text + 4, "800x600");
    EXPECT_EQ(text[12], ' ') << "only the space that ends a token is overwritten";
    EXPECT_STREQ(text + 13, "Ref");
}

TEST(CommandLine, SaveIsAWholeTokenInAnyCaseAndChangesNoDisplaySetting)
{
    const struct {
        const char* line;
        uint8_t save;
    } cases[] = {
        {"", 0},      {"Save", 1},  {"SAVE win", 1},  {"800x600 save Ref", 1},
        {"Saved", 0}, {"-Save", 0}, {"Save\tWin", 0}, {"Sav", 0},
    };
    for (const auto& c : cases) {
        saveMode = 0;
        // A copy taken before parsing, since the parser writes into the text it is given.
        std::string withoutSave = c.line;
        DisplayMode mode = Parse(c.line);
        EXPECT_EQ(saveMode, c.save) << '"' << c.line << '"';
        // The display is what the line gives without the keyword.
        if (c.save) {
            // In these cases the first s or S begins the keyword, as no earlier token holds either
            // letter; removing its four letters leaves the spaces around it, which the parser
            // skips.
            const size_t at = withoutSave.find_first_of("sS");
            withoutSave.erase(at, 4);
            saveMode = 0;
            DisplayMode expected = Parse(withoutSave);
            EXPECT_EQ(mode.width, expected.width) << '"' << c.line << '"';
            EXPECT_EQ(mode.fullScreen, expected.fullScreen) << '"' << c.line << '"';
            EXPECT_TRUE(mode.deviceGuid == expected.deviceGuid) << '"' << c.line << '"';
        }
    }
    // Cleared so later tests do not start in save mode.
    saveMode = 0;
}

TEST(CommandLine, WithSaveATokenEndingInDatNamesTheLevelAndQuotesKeepSpaces)
{
    const struct {
        const char* line;
        const char* level;
        uint8_t save, fullScreen;
        uint16_t width;
    } cases[] = {
        {"save island.dat", "island.dat", 1, 1, 640},
        {"island.dat Save win", "island.dat", 1, 0, 640},
        {"save levels/island.dat 800x600", "levels/island.dat", 1, 1, 800},
        {"save \"my levels/island one.dat\" win", "my levels/island one.dat", 1, 0, 640},
        {"save my\" \"levels/x.DAT", "my levels/x.DAT", 1, 1, 640},
        {"save first.dat second.dat", "second.dat", 1, 1, 640},
        {"save \"a win b.dat\"", "a win b.dat", 1, 1, 640},
        {"save \"800x600\"", "level.dat", 1, 1, 800},
        {"save level.txt .dat dat", "level.dat", 1, 1, 640},
        // Without Save the line is read as ever: no level, and quotes are
        // letters, so the word between them counts.
        {"island.dat", "level.dat", 0, 1, 640},
        {"\"a win b.dat\"", "level.dat", 0, 0, 640},
        {"\"save\" island.dat", "level.dat", 0, 1, 640},
    };
    // The expected file name is the part after the last '/', or the whole level when there is no
    // '/'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        saveMode = 0;
        const DisplayMode mode = Parse(c.line);
        EXPECT_STREQ(levelPath, c.level);
        EXPECT_STREQ(LevelFileName(), strrchr(c.level, '/') ? strrchr(c.level, '/') + 1 : c.level);
        EXPECT_EQ(saveMode, c.save);
        EXPECT_EQ(mode.fullScreen, c.fullScreen);
        EXPECT_EQ(mode.width, c.width);
    }
    saveMode = 0;
    // Reset because levelPath may still point into Parse's static buffer, which the next Parse
    // rewrites.
    levelPath = "level.dat";
}

} // namespace
