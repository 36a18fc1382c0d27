// main.cpp -- the process entry of the Linux build: main() calls WinMain
//
// Windows hands WinMain the command line after the program name as one
// writable string; so does this entry, joining argv with single spaces.
// --help and --version are answered here, before anything starts.
#include <windows.h>
#include <w32_layer.h>

#include "entry/program_text.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (const int code = w32::entry::AnswerProgramTextOption(argc, argv); code >= 0) return code;
    w32::CheckSettings();
    w32::HandleSessionEndSignals();
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    return WinMain(GetModuleHandleA(nullptr), nullptr, text.data(), SW_SHOWDEFAULT);
}
