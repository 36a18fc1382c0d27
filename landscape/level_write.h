// level_write.h -- writing the height map to "level.dat" so that no failure can leave a half-written file
#pragma once

#include <windows.h>

// What failed, for the message that tells the user; `step` is none on success.
struct LevelWriteResult {
    const char* step; // e.g. "opening level.dat"; nullptr: saved
    DWORD error;      // GetLastError() of the failed call
};

constexpr const char* LEVEL_FILE = "level.dat";
constexpr const char* LEVEL_TEMPORARY_FILE = "level.dat.tmp"; // beside it, replaced on every save

// Writes the grid with the rules of SaveLevel (little-endian, the bytes from
// offset 32,768 on kept as they are, a file another process holds without
// sharing or a read-only file left alone) but into a new file beside it,
// LEVEL_TEMPORARY_FILE, which then replaces "level.dat" in one step. A missing
// "level.dat" is created with the grid. Whatever fails, "level.dat" is left
// whole (the old file, or the new one once the replacement is done) and the
// temporary file is removed. The tail is copied in chunks of bounded size.
LevelWriteResult WriteLevelFile();
