// program_text.h -- --help and --version, answered by the process entry
#pragma once

namespace w32::entry {

// When the command line holds --help (or -h) or --version and the program
// registered its text, prints the answer on standard output and returns the
// exit code (0, or 1 when standard output failed): the process then ends
// before anything of the layer or the program has started. The first such
// option wins. -1 otherwise.
int AnswerProgramTextOption(int argc, char** argv);

} // namespace w32::entry
