// command_line.cpp -- ParseCommandLine: space-separated, case-insensitive keywords into displayMode
#include "shell/command_line.h"

#include "draw/display.h"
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

bool SameWord(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b)) return false;
    return *a == *b;
}

} // namespace

void ParseCommandLine(char* text)
{
    const size_t length = strlen(text);
    size_t position = 0;
    while (position < length) {
        // The token runs to the next space, which becomes its terminating zero.
        char* token = text + position;
        while (position < length && text[position] != ' ') ++position;
        if (position < length) text[position++] = '\0';
        for (const Keyword& keyword : keywords) {
            if (SameWord(token, keyword.text)) {
                keyword.apply();
                break;
            }
        }
        while (position < length && text[position] == ' ') ++position;
    }
}
