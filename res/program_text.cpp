// program_text.cpp -- gives the Linux build its answers to --version and --help
//
// Linked only into the Linux executable, like icon_resource.cpp: the process
// entry prints these (and the layer's settings after the usage) before the
// program starts. The keywords are those of shell/command_line.cpp.
#include <w32_layer.h>

#include "quenmoor_version.h"

namespace {

const char kUsage[] = "Usage: quenmoor-editor [KEYWORD]...\n"
                      "Shows the terrain of level.dat in the current folder in 3-D and lets you\n"
                      "raise (left button) and lower (right button) the ground with a square brush.\n"
                      "Writes norvask.log into the current folder at every start. Escape quits.\n"
                      "\n"
                      "Keywords (space-separated, case-insensitive; later ones override earlier\n"
                      "ones; unknown words are ignored):\n"
                      "  Win                 run in a window (default: full screen)\n"
                      "  640x400 640x480 800x600 1024x768\n"
                      "                      display size (default 640x480; always 16 bits)\n"
                      "  HAL TnL RGB Ref     Direct3D device (default HAL, which falls back to RGB)\n"
                      "  Save                saving: File > Save and Ctrl+S, undo (Ctrl+Z) and redo\n"
                      "                      (Ctrl+Y), a question before unsaved edits are lost,\n"
                      "                      recovery after a crash (.level.dat.journal);\n"
                      "                      without it level.dat is never written\n"
                      "  Tools               brushes and views: round and soft brushes, Smooth and\n"
                      "                      Flatten, a strength per second, labelled settings,\n"
                      "                      View > Overview, Page Up/Page Down for the eye's height\n"
                      "\n"
                      "Options (answered before anything starts; nothing is written):\n"
                      "  --help, -h          this text\n"
                      "  --version           the version\n";

struct ProgramTextRegistration {
    ProgramTextRegistration() { w32::RegisterProgramText("quenmoor-editor " QM_VERSION, kUsage); }
};

const ProgramTextRegistration registration;

} // namespace
