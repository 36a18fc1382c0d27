// levelpng_main.cpp -- command line of levelpng: level files to PNG and back.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "quenmoor_version.h"

#include "levelpng/level_png.h"

namespace {

// Printed whole on --help and after every usage error; it gives each command's operand order,
// source first.
constexpr const char* kUsage = "usage: levelpng export [--scale] [--force] LEVEL PNG\n"
                               "       levelpng import [--scale] PNG LEVEL\n"
                               "export  writes the 128 x 128 heights of LEVEL as a 16-bit greyscale PNG.\n"
                               "        An existing PNG is replaced; any other file, or LEVEL itself, only\n"
                               "        with --force.\n"
                               "import  reads a 128 x 128 greyscale PNG (8 or 16 bits) into the heights of\n"
                               "        LEVEL, keeping every byte after them; LEVEL is created if missing.\n"
                               "        A PNG that does not fit, or that is LEVEL itself, is refused and LEVEL\n"
                               "        is left as it was.\n"
                               "--scale maps heights 0..1280 to the PNG's full range (0..65535, or 0..255\n"
                               "        for an 8-bit import) and back; without it a sample is the height.\n"
                               "--version prints the version.\n";

// Exit status 2 marks a command-line mistake, kept apart from 1, which main returns when the
// command itself fails.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "levelpng: %s\n%s", message.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> operands;
    qmtools::SampleScale scale = qmtools::SampleScale::kRaw;
    bool force = false;
    // Options may come before, between or after the operands; a repeated option just sets its flag
    // again.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("levelpng " QM_VERSION);
            return 0;
        } else if (arg == "--scale") {
            scale = qmtools::SampleScale::kRange;
        } else if (arg == "-f" || arg == "--force") {
            force = true;
        } else if (arg.starts_with("-") && arg != "-") {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            operands.emplace_back(arg);
        }
    }
    // The command is the first operand, so 'levelpng LEVEL export PNG' is refused as an unknown
    // command named LEVEL.
    if (operands.empty()) return UsageError("say export or import");
    const std::string& command = operands[0];
    if (command != "export" && command != "import") return UsageError("unknown command '" + command + "'");
    if (operands.size() != 3) return UsageError(command + " needs two files");
    // Checked last, so a wrong command or operand count is reported before a misplaced --force.
    if (force && command != "export") return UsageError("--force is for export only");

    qmtools::Report report;
    // operands[1] is the source and operands[2] the destination for both commands: LEVEL then PNG
    // on export, PNG then LEVEL on import.
    const bool ok = command == "export" ? qmtools::ExportLevel(operands[1], operands[2], scale, report,
                                                               force ? qmtools::Force::kOn : qmtools::Force::kOff)
                                        : qmtools::ImportLevel(operands[1], operands[2], scale, report);
    // Warnings go to stderr even when the command failed, before the error itself.
    for (const std::string& warning : report.warnings) std::fprintf(stderr, "levelpng: warning: %s\n", warning.c_str());
    if (!ok) {
        std::fprintf(stderr, "levelpng: %s\n", report.error.c_str());
        return 1;
    }
    // Only a success prints to stdout, followed by the notes, so a failed run writes nothing
    // there.
    std::printf("levelpng: %s %s %s %s\n", command == "export" ? "exported" : "imported", operands[1].c_str(),
                command == "export" ? "to" : "into", operands[2].c_str());
    for (const std::string& note : report.notes) std::printf("levelpng: %s\n", note.c_str());
    return 0;
}
