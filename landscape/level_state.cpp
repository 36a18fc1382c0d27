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
    LevelHash hash;
    uint64_t size = 0;
    bool holdsGrid = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, kChunk, &read, nullptr)) {
            CloseHandle(file);
            return LevelFileState{LevelFileState::UNKNOWN, 0, 0};
        }
        if (read == 0) break;
        for (DWORD i = 0; loaded && i < read && size + i < LEVEL_BYTES; ++i) holdsGrid &= chunk[i] == grid[size + i];
        hash.Add(chunk, read);
        size += read;
    }
    CloseHandle(file);
    // A short file loads as the grid's first bytes, the rest zero.
    for (uint64_t i = size; loaded && i < LEVEL_BYTES; ++i) holdsGrid &= grid[i] == 0;
    if (!holdsGrid) return LevelFileState{LevelFileState::UNKNOWN, 0, 0};
    return LevelFileState{LevelFileState::PRESENT, size, hash.value};
}

} // namespace

void LevelHash::Add(const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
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
