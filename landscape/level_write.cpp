// level_write.cpp -- WriteLevelFile: the grid and the old tail into a temporary file, then a rename over level.dat
#include "landscape/level_write.h"

#include <stdint.h>

#include "landscape/heightmap.h"

namespace {

constexpr DWORD kTailChunk = 64 * 1024; // bytes of the old file's tail copied per read

// Static: a save allocates nothing, and the stack stays small.
uint8_t gridBytes[LEVEL_BYTES];
uint8_t tailChunk[kTailChunk];

LevelWriteResult Failed(const char* step)
{
    return LevelWriteResult{step, GetLastError()};
}

bool WriteAll(HANDLE file, const void* bytes, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

// Everything between the two opens and the rename; the caller closes the handles.
LevelWriteResult Fill(HANDLE level, HANDLE temporary)
{
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        gridBytes[2 * i] = static_cast<uint8_t>(HeightMap[i] & 0xFF);
        gridBytes[2 * i + 1] = static_cast<uint8_t>(HeightMap[i] >> 8);
    }
    if (!WriteAll(temporary, gridBytes, LEVEL_BYTES)) return Failed("writing level.dat.tmp");
    if (level != INVALID_HANDLE_VALUE) {
        // A file shorter than the grid has no tail: reading past its end gives nothing.
        if (SetFilePointer(level, static_cast<LONG>(LEVEL_BYTES), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER
            && GetLastError() != ERROR_SUCCESS)
            return Failed("reading level.dat");
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(level, tailChunk, kTailChunk, &read, nullptr)) return Failed("reading level.dat");
            if (read == 0) break;
            if (!WriteAll(temporary, tailChunk, read)) return Failed("writing level.dat.tmp");
        }
    }
    // On the disk before the rename makes it the level: a crash of the system
    // then finds the old file or the whole new one.
    if (!FlushFileBuffers(temporary)) return Failed("writing level.dat.tmp");
    return LevelWriteResult{nullptr, ERROR_SUCCESS};
}

} // namespace

LevelWriteResult WriteLevelFile()
{
    // As SaveLevel opens it: read and write access, no sharing. Read-only or
    // held by another process, it is not ours to replace.
    HANDLE level = CreateFileA(LEVEL_FILE, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (level == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return Failed("opening level.dat");

    HANDLE temporary =
        CreateFileA(LEVEL_TEMPORARY_FILE, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary == INVALID_HANDLE_VALUE) {
        LevelWriteResult result = Failed("creating level.dat.tmp");
        if (level != INVALID_HANDLE_VALUE) CloseHandle(level);
        return result;
    }

    LevelWriteResult result = Fill(level, temporary);
    CloseHandle(temporary);
    // Closed before the rename: Windows does not replace a file that is open.
    if (level != INVALID_HANDLE_VALUE) CloseHandle(level);
    if (!result.step
        && !MoveFileExA(LEVEL_TEMPORARY_FILE, LEVEL_FILE, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = Failed("replacing level.dat");
    if (result.step) DeleteFileA(LEVEL_TEMPORARY_FILE);
    return result;
}
