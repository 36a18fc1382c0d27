// level_write.h -- saving the height map so that no failure, crash, planted name or other program's change is lost
#pragma once

#include <windows.h>
#include <stdint.h>

#include "landscape/level_state.h"

enum LevelWriteOutcome {
    LEVEL_SAVED,
    LEVEL_FAILED,   // a step failed; the level file is as it was
    LEVEL_CHANGED,  // another program changed the file: nothing was written
    LEVEL_DELETED,  // another program deleted the file: nothing was written
    LEVEL_APPEARED, // another program made a file where there was none: nothing was written
};

struct LevelWriteResult {
    LevelWriteOutcome outcome;
    // LEVEL_FAILED: what failed, on which file, and GetLastError() of the
    // failed call, e.g. "writing", "level.dat.k3v9q0ab.tmp", ERROR_DISK_FULL.
    const char* step;
    const char* file;
    DWORD error;
    // LEVEL_FAILED after the level file itself had been written to and could
    // not be put back: the name of the whole copy of the new level left
    // beside it. Otherwise null.
    const char* keptCopy;
    LevelFileState written; // LEVEL_SAVED: what the level file holds now
};

// Saves the grid into the level file with the rules of SaveLevel
// (little-endian; every byte from offset 32,768 on kept; a read-only file, or
// one another process holds without sharing, left alone), and creates a
// missing file with the grid alone. With `expected`, a level file that is not
// in that state is not touched: the result says how it differs, for the user
// to decide; without, it is replaced whatever it holds.
//
// The new level is first written whole into a temporary file beside the file
// that is really replaced (for a symbolic link, the file it points to; the
// link stays). That name is new, random, and made with CREATE_NEW, so nothing
// planted there is ever written through; it gets the level's permissions and,
// where the process may give them, its owner and group, before a byte is in
// it. It is flushed to the disk, then renamed over the level in one step, so
// the level is whole, old or new, at every moment. A file with more than one
// hard link is instead written in place once the whole copy is safe, so that
// every name of it sees the new grid; a crash in the middle then leaves the
// copy. Whatever fails, the level file is left as it was.
LevelWriteResult WriteLevelFile(const LevelFileState* expected);
