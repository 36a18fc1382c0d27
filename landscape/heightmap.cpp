// heightmap.cpp -- the height map and "level.dat": load at start, save over the existing file
#include "landscape/heightmap.h"

#include <windows.h>
#include <string.h>

uint16_t HeightMap[MAP_CELLS];

const char* levelPath = "level.dat";

const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

const char* LevelFileName()
{
    return FileNameOf(levelPath);
}

// The file stores little-endian heights. Reading each element back from its
// own bytes makes this a no-op on a little-endian host and a swap elsewhere.
static void FromLittleEndian()
{
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&HeightMap[i]);
        HeightMap[i] = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
}

void LoadLevel()
{
    memset(HeightMap, 0, sizeof(HeightMap));
    // Others may read the file while we do, but not write it.
    HANDLE file = CreateFileA(levelPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return; // no level: flat water, and nobody is told
    }
    DWORD read = 0;
    ReadFile(file, HeightMap, LEVEL_BYTES, &read, nullptr);
    CloseHandle(file);
    // A short file leaves zeros behind what it filled, so converting the
    // whole grid is right whatever the byte count was.
    FromLittleEndian();
}

void GridToBytes(uint8_t* bytes)
{
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(HeightMap[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(HeightMap[i] >> 8);
    }
}

void SaveLevel()
{
    // No sharing: a file another process holds is left alone. OPEN_EXISTING:
    // Save never creates a level.
    HANDLE file = CreateFileA("level.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    static uint8_t bytes[LEVEL_BYTES]; // static: the program allocates nothing for a save
    GridToBytes(bytes);
    DWORD written = 0;
    WriteFile(file, bytes, LEVEL_BYTES, &written, nullptr);
    CloseHandle(file);
}
