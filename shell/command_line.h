// command_line.h -- the command line's keywords into displayMode (and the Save keyword)
#pragma once

// Space-separated, case-insensitive keywords; each space of `text` becomes a
// terminating zero. Unknown words are passed over.
void ParseCommandLine(char* text);
