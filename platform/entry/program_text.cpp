// program_text.cpp -- w32::RegisterProgramText and the entry's --help and --version
#include "entry/program_text.h"

#include <w32_layer.h>

#include <stdio.h>
#include <string.h>

namespace {

// Constant-initialised, so ready for a static constructor of the program's.
const char* programVersion = nullptr;
// Both stay null until RegisterProgramText sets them; the entry answers options only once both are
// set.
const char* programUsage = nullptr;

// The layer's part of --help: its settings (docs/platform.md tells the rest).
const char kSettings[] = "\n"
                         "Settings of the platform layer (environment variables; a bad one stops the\n"
                         "program with a message and exit code 2):\n"
                         "  W32_HOST=sdl|headless  a real window (default), or no display at all\n"
                         "  W32_DESKTOP=WxH        headless: the virtual desktop (default 1024x768)\n"
                         "  W32_SCRIPT=FILE        headless: the session script that gives the input\n"
                         "  W32_VSYNC=0            sdl: present as fast as the program draws (default: vsync)\n"
                         "  W32_PRESENT=auto|surface|texture\n"
                         "                         sdl: how the picture reaches the window (default auto)\n"
                         "  W32_RASTER=best";
// Here the names of the raster families, then:
const char kSettingsAfterFamilies[] =
    "\n"
    "                         the Direct3D device's pixel routines (default best)\n"
    "  W32_FRAME_REUSE=1|0    1: a repeated frame is given back, not drawn again (default 1)\n"
    "  W32_CHANGED_ROWS=1|0   1: only rows written since the last frame are copied (default 1)\n"
    "  W32_FONT=FILE          a TrueType or OpenType font for the user interface\n";

} // namespace

// Only the pointers are kept, so the strings must outlive the entry's use. Registration has to
// happen before main calls AnswerProgramTextOption, for example from a static constructor.
void w32::RegisterProgramText(const char* version, const char* usage)
{
    programVersion = version;
    programUsage = usage;
}

// Unregistered text returns -1, so --help and --version reach the program unanswered. Arguments
// are scanned left to right, and anything that is not one of these options is skipped.
int w32::entry::AnswerProgramTextOption(int argc, char** argv)
{
    if (!programVersion || !programUsage) return -1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(programUsage, stdout);
            fputs(kSettings, stdout);
            // Continues the "W32_RASTER=best" line with "|name" for each raster family, before
            // kSettingsAfterFamilies finishes the entry.
            for (const w32::RasterFamilyInfo& family : w32::RasterFamilies()) printf("|%s", family.name);
            fputs(kSettingsAfterFamilies, stdout);
        } else if (strcmp(argv[i], "--version") == 0) {
            printf("%s\n", programVersion);
        } else {
            continue;
        }
        // The exit code is 0 only when the flush succeeded and stdout has no error flag, so a
        // closed pipe or a full disk gives 1.
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    }
    return -1;
}
