// main.cpp -- the process entry of the Linux build: main() calls WinMain
//
// Windows hands WinMain the command line after the program name as one
// writable string, as the starting program wrote it; so does this entry,
// joining argv with single spaces. An argument with a space in it is put
// between double quotes, as a program that starts another on Windows writes
// it, so that it arrives as one: quenmoor-editor save "my levels/island.dat".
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
        const std::string arg = argv[i];
        line += arg.find(' ') == std::string::npos ? arg : '"' + arg + '"';
    }
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    return WinMain(GetModuleHandleA(nullptr), nullptr, text.data(), SW_SHOWDEFAULT);
}
