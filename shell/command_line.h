// command_line.h -- the command line's keywords into displayMode (and the Save keyword)
#pragma once

// Space-separated, case-insensitive keywords; each space of `text` becomes a
// terminating zero. Unknown words are passed over. With the keyword Save, a
// token ending in ".dat" names the level file (levelPath, pointing into
// `text`, which must live as long as the program runs) and double quotes
// group words into one token: save "my levels/island.dat".
void ParseCommandLine(char* text);
