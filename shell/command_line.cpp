// command_line.cpp -- ParseCommandLine: space-separated, case-insensitive keywords into displayMode
//
// With the keyword Save the command line may also name the level file, and is
// read a little differently for that (see ReadWithSave); without it, exactly
// as the keywords alone want it.
#include "shell/command_line.h"

#include "draw/display.h"
#include "landscape/heightmap.h"
#include "shell/save_command.h"
#include "shell/tools_mode.h"

#include <string.h>

namespace {

struct Keyword {
    const char* text;
    void (*apply)();
};

void SetSize(uint16_t width, uint16_t height)
{
    displayMode.width = width;
    displayMode.height = height;
}

// In table order: the first keyword that matches a token applies.
const Keyword keywords[] = {
    {"Win", [] { displayMode.fullScreen = 0; }},
    {"640x400", [] { SetSize(640, 400); }},
    {"640x480", [] { SetSize(640, 480); }},
    {"800x600", [] { SetSize(800, 600); }},
    {"1024x768", [] { SetSize(1024, 768); }},
    {"TnL", [] { displayMode.deviceGuid = IID_IDirect3DTnLHalDevice; }},
    {"HAL", [] { displayMode.deviceGuid = IID_IDirect3DHALDevice; }},
    {"RGB", [] { displayMode.deviceGuid = IID_IDirect3DRGBDevice; }},
    {"Ref", [] { displayMode.deviceGuid = IID_IDirect3DRefDevice; }},
    {"Save", [] { saveMode = 1; }},   // opt-in: File > Save, undo and redo, no edit lost at exit
    {"Tools", [] { toolsMode = 1; }}, // opt-in: brushes, the Overview, the eye's height
};

// ASCII letters only, whatever the C locale says.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// The `length` characters at `a` are the word `b`, in any letter case.
bool SameWord(const char* a, size_t length, const char* b)
{
    for (size_t i = 0; i < length; ++i, ++b)
        if (!*b || Lower(a[i]) != Lower(*b)) return false;
    return *b == '\0';
}

// Applies the first keyword that is the whole token; false when none is.
bool ApplyKeyword(const char* token)
{
    for (const Keyword& keyword : keywords) {
        if (SameWord(token, strlen(token), keyword.text)) {
            keyword.apply();
            return true;
        }
    }
    return false;
}

// Whether a space-separated token of the text is the keyword Save.
bool NamesSave(const char* text)
{
    for (const char* at = text; *at;) {
        const char* token = at;
        while (*at && *at != ' ') ++at;
        if (SameWord(token, static_cast<size_t>(at - token), "Save")) return true;
        while (*at == ' ') ++at;
    }
    return false;
}

bool EndsWithDat(const char* token)
{
    const size_t length = strlen(token);
    return length > 4 && SameWord(token + length - 4, 4, ".dat");
}

// With Save: double quotes join what is between them, spaces included, into
// one token (the quotes themselves are dropped), and a token that is no
// keyword and ends in ".dat" names the level file; the last one counts. The
// tokens are written in place, so levelPath points into the text.
void ReadWithSave(char* text)
{
    saveMode = 1; // also when its only Save stands between quotes
    const size_t length = strlen(text);
    size_t position = 0;
    while (position < length) {
        char* token = text + position;
        char* end = token; // the token is copied down over its quotes
        bool quoted = false;
        for (; position < length && (quoted || text[position] != ' '); ++position) {
            if (text[position] == '"')
                quoted = !quoted;
            else
                *end++ = text[position];
        }
        if (position < length) ++position; // the space that ended it
        *end = '\0';
        if (!ApplyKeyword(token) && EndsWithDat(token)) levelPath = token;
        while (position < length && text[position] == ' ') ++position;
    }
}

} // namespace

void ParseCommandLine(char* text)
{
    if (NamesSave(text)) {
        ReadWithSave(text);
        return;
    }
    const size_t length = strlen(text);
    size_t position = 0;
    while (position < length) {
        // The token runs to the next space, which becomes its terminating zero.
        char* token = text + position;
        while (position < length && text[position] != ' ') ++position;
        if (position < length) text[position++] = '\0';
        ApplyKeyword(token);
        while (position < length && text[position] == ' ') ++position;
    }
}
