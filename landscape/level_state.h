// level_state.h -- what a level file holds, to tell whether another program has changed it
#pragma once

#include <stdint.h>

// What the level file held when the editor read or last saved it, to tell
// whether another program has changed it since.
struct LevelFileState {
    enum Kind : uint8_t {
        UNKNOWN, // not known: matches nothing, so the next save asks
        MISSING, // there was no file
        PRESENT, // a file of `size` bytes whose bytes hash to `hash`
    } kind;
    uint64_t size; // bytes
    uint64_t hash; // LevelHashOf its bytes
};

bool SameLevelFile(const LevelFileState& a, const LevelFileState& b);

// The level file (levelPath) as it is now. UNKNOWN when it cannot be read.
LevelFileState ReadLevelFileState();

// The level file as it was loaded: ReadLevelFileState, but UNKNOWN when its
// first 32,768 bytes (zero-padded, as LoadLevel reads them) are not the
// grid's, that is when it changed between the load and now.
LevelFileState LevelFileAsLoaded();

// 64-bit FNV-1a, begun with FNV_START and continued piece by piece: the same
// whatever the pieces.
constexpr uint64_t FNV_START = 14695981039346656037ull;
uint64_t Fnv(uint64_t hash, const uint8_t* bytes, uint32_t count);

// A level file's hash, from the FNV-1a of its first 32,768 bytes and that of
// the rest, taken apart: a save, whose new file has the old one's tail, hashes
// that tail once for both.
uint64_t LevelHashOf(uint64_t gridFnv, uint64_t tailFnv);
