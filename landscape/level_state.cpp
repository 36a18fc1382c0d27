// level_state.cpp -- the level file's size and hash, as it is now or as it was loaded
#include "landscape/level_state.h"

#include <windows.h>

#include "landscape/heightmap.h"

namespace {

constexpr DWORD kChunk = 64 * 1024; // bytes read per ReadFile

// Static: reading the file allocates nothing, and the stack stays small.
uint8_t chunk[kChunk];
uint8_t grid[LEVEL_BYTES];

// Reads the level file through; with `loaded`, a file whose first bytes are
// not the grid's is UNKNOWN.
LevelFileState Read(bool loaded)
{
    // Opened as LoadLevel opens it: others may read meanwhile, not write.
    HANDLE file = CreateFileA(levelPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return LevelFileState{missing ? LevelFileState::MISSING : LevelFileState::UNKNOWN, 0, 0};
    }
    if (loaded) GridToBytes(grid);
    uint64_t gridFnv = FNV_START, tailFnv = FNV_START;
    uint64_t size = 0;
    bool holdsGrid = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, kChunk, &read, nullptr)) {
            CloseHandle(file);
            return LevelFileState{LevelFileState::UNKNOWN, 0, 0};
        }
        if (read == 0) break;
        const DWORD head = size >= LEVEL_BYTES ? 0 : read < LEVEL_BYTES - size ? read : LEVEL_BYTES - size;
        for (DWORD i = 0; loaded && i < head; ++i) holdsGrid &= chunk[i] == grid[size + i];
        gridFnv = Fnv(gridFnv, chunk, head);
        tailFnv = Fnv(tailFnv, chunk + head, read - head);
        size += read;
    }
    CloseHandle(file);
    // A short file loads as the grid's first bytes, the rest zero.
    for (uint64_t i = size; loaded && i < LEVEL_BYTES; ++i) holdsGrid &= grid[i] == 0;
    if (!holdsGrid) return LevelFileState{LevelFileState::UNKNOWN, 0, 0};
    return LevelFileState{LevelFileState::PRESENT, size, LevelHashOf(gridFnv, tailFnv)};
}

} // namespace

uint64_t Fnv(uint64_t hash, const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

uint64_t LevelHashOf(uint64_t gridFnv, uint64_t tailFnv)
{
    // Not symmetric: a grid and a tail that swapped places hash otherwise.
    return gridFnv ^ ((tailFnv << 29 | tailFnv >> 35) * 0x9E3779B97F4A7C15ull);
}

bool SameLevelFile(const LevelFileState& a, const LevelFileState& b)
{
    if (a.kind != b.kind || a.kind == LevelFileState::UNKNOWN) return false;
    return a.kind == LevelFileState::MISSING || (a.size == b.size && a.hash == b.hash);
}

LevelFileState ReadLevelFileState()
{
    return Read(false);
}

LevelFileState LevelFileAsLoaded()
{
    return Read(true);
}
