// level_write.cpp -- WriteLevelFile: the new level whole in a fresh file beside the real one, then in its place
//
// Sections: the result helpers; the copy of grid and tail; a missing level
// made; an existing level replaced (by a rename, or in place for hard links).
#include "landscape/level_write.h"

#include <string.h>

#include "landscape/heightmap.h"
#include "landscape/temporary_file.h"

namespace {

constexpr DWORD kTailChunk = 64 * 1024; // bytes of the old file's tail copied per read
constexpr DWORD kPathChars = 4096;

// Static: a save allocates nothing, and the stack stays small.
uint8_t gridBytes[LEVEL_BYTES]; // the new grid
uint8_t oldGrid[LEVEL_BYTES];   // the level's first bytes as they were
uint8_t tailChunk[kTailChunk];
char realPath[kPathChars]; // the file that is really replaced: a link's target
char temporaryPath[kPathChars];

// ---- results ----

LevelWriteResult Outcome(LevelWriteOutcome outcome)
{
    return LevelWriteResult{outcome, nullptr, nullptr, ERROR_SUCCESS, nullptr, {}};
}

// The failure of the call just made; take it before anything else can change GetLastError().
LevelWriteResult Failed(const char* step, const char* file)
{
    return LevelWriteResult{LEVEL_FAILED, step, file, GetLastError(), nullptr, {}};
}

LevelWriteResult FailedWith(const char* step, const char* file, DWORD error)
{
    return LevelWriteResult{LEVEL_FAILED, step, file, error, nullptr, {}};
}

const char* TemporaryName()
{
    return FileNameOf(temporaryPath);
}

bool WriteAll(HANDLE file, const void* bytes, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

bool SeekTo(HANDLE file, DWORD offset)
{
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER
           || GetLastError() == ERROR_SUCCESS;
}

// The temporary file, given up: closed and removed.
void Discard(HANDLE temporary)
{
    CloseHandle(temporary);
    DeleteFileA(temporaryPath);
}

// ---- the copy ----

// What the old level held and what the new one holds, counted while copying.
struct Copied {
    LevelFileState old;
    LevelFileState now;
};

// The new grid, then the old file's bytes from offset 32,768 on, into the
// temporary file, which is flushed to the disk: a crash of the system after
// this finds it whole. Hashes both files on the way.
LevelWriteResult Copy(HANDLE level, HANDLE temporary, Copied* copied)
{
    uint64_t oldGridFnv = FNV_START, tailFnv = FNV_START;
    uint64_t oldSize = 0;
    if (level != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        if (!ReadFile(level, oldGrid, LEVEL_BYTES, &read, nullptr)) return Failed("reading", LevelFileName());
        oldGridFnv = Fnv(oldGridFnv, oldGrid, read);
        oldSize = read;
    }
    if (!WriteAll(temporary, gridBytes, LEVEL_BYTES)) return Failed("writing", TemporaryName());
    // A file shorter than the grid has no tail.
    while (oldSize >= LEVEL_BYTES) {
        DWORD read = 0;
        if (!ReadFile(level, tailChunk, kTailChunk, &read, nullptr)) return Failed("reading", LevelFileName());
        if (read == 0) break;
        tailFnv = Fnv(tailFnv, tailChunk, read);
        oldSize += read;
        if (!WriteAll(temporary, tailChunk, read)) return Failed("writing", TemporaryName());
    }
    if (!FlushFileBuffers(temporary)) return Failed("writing", TemporaryName());
    copied->old = LevelFileState{LevelFileState::PRESENT, oldSize, LevelHashOf(oldGridFnv, tailFnv)};
    copied->now = LevelFileState{LevelFileState::PRESENT, oldSize > LEVEL_BYTES ? oldSize : LEVEL_BYTES,
                                 LevelHashOf(Fnv(FNV_START, gridBytes, LEVEL_BYTES), tailFnv)};
    return Outcome(LEVEL_SAVED);
}

// ---- no level yet ----

// The grid alone, written beside where the level is to be and then given its
// name. Without `replace` a file that appears there meanwhile is left alone.
LevelWriteResult Create(bool replace)
{
    HANDLE temporary = CreateTemporaryFile(levelPath, temporaryPath, kPathChars);
    if (temporary == INVALID_HANDLE_VALUE) return Failed("creating", TemporaryName());
    Copied copied;
    LevelWriteResult result = Copy(INVALID_HANDLE_VALUE, temporary, &copied);
    if (result.outcome != LEVEL_SAVED) {
        Discard(temporary);
        return result;
    }
    CloseHandle(temporary);
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExA(temporaryPath, levelPath, flags)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporaryPath);
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return Outcome(LEVEL_APPEARED);
        return FailedWith("creating", LevelFileName(), error);
    }
    result.written = copied.now;
    return result;
}

// ---- an existing level ----

// The new grid over the first bytes of the level file itself, on the disk.
bool WriteInPlace(HANDLE level)
{
    return SeekTo(level, 0) && WriteAll(level, gridBytes, LEVEL_BYTES) && FlushFileBuffers(level);
}

// The level file's first bytes and its length as they were before WriteInPlace.
bool PutBack(HANDLE level, uint64_t oldSize)
{
    const DWORD head = oldSize < LEVEL_BYTES ? static_cast<DWORD>(oldSize) : LEVEL_BYTES;
    if (!SeekTo(level, 0) || !WriteAll(level, oldGrid, head)) return false;
    if (oldSize < LEVEL_BYTES && (!SeekTo(level, head) || !SetEndOfFile(level))) return false;
    return FlushFileBuffers(level);
}

// The new level whole into a temporary file beside the real level file (for
// a link, its target), with the level's security; nothing is replaced yet.
// `level` is open for reading and writing without sharing. On success the
// temporary file is closed and `links` holds the level's number of names.
LevelWriteResult WriteCopy(HANDLE level, const LevelFileState* expected, Copied* copied, DWORD* links)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(level, &info)) return Failed("opening", LevelFileName());
    *links = info.nNumberOfLinks;
    const DWORD length = GetFinalPathNameByHandleA(level, realPath, kPathChars, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return Failed("opening", LevelFileName());
    if (length >= kPathChars) return FailedWith("opening", LevelFileName(), ERROR_FILENAME_EXCED_RANGE);

    FileSecurity security;
    if (DWORD error = ReadFileSecurity(level, &security))
        return FailedWith("reading the permissions of", LevelFileName(), error);
    // Made with the level's permissions: a private level is never readable by others.
    HANDLE temporary = CreateTemporaryFile(realPath, temporaryPath, kPathChars, &security);
    if (temporary == INVALID_HANDLE_VALUE) {
        LevelWriteResult result = Failed("creating", TemporaryName());
        FreeFileSecurity(&security);
        return result;
    }
    GiveFileOwnership(temporary, security);
    FreeFileSecurity(&security);
    LevelWriteResult result = Copy(level, temporary, copied);
    if (result.outcome == LEVEL_SAVED && expected && !SameLevelFile(copied->old, *expected))
        result = Outcome(LEVEL_CHANGED);
    if (result.outcome != LEVEL_SAVED) {
        Discard(temporary);
        return result;
    }
    CloseHandle(temporary);
    return result;
}

// Takes over `level` (open, read and write, no sharing) and closes it.
LevelWriteResult Replace(HANDLE level, const LevelFileState* expected)
{
    Copied copied;
    DWORD links = 1;
    LevelWriteResult result = WriteCopy(level, expected, &copied, &links);
    if (result.outcome != LEVEL_SAVED) {
        CloseHandle(level);
        return result;
    }
    result.written = copied.now;
    if (links <= 1) {
        // Windows does not replace a file that is open.
        CloseHandle(level);
        if (!MoveFileExA(temporaryPath, realPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            result = Failed("replacing", LevelFileName());
            DeleteFileA(temporaryPath);
        }
        return result;
    }
    // A rename would give the new grid to this one name only. The whole new
    // level is safe in the temporary file while the level itself is written.
    if (WriteInPlace(level)) {
        DeleteFileA(temporaryPath);
    } else {
        result = Failed("writing", LevelFileName());
        if (PutBack(level, copied.old.size))
            DeleteFileA(temporaryPath);
        else
            result.keptCopy = TemporaryName();
    }
    CloseHandle(level);
    return result;
}

} // namespace

LevelWriteResult WriteLevelFile(const LevelFileState* expected)
{
    GridToBytes(gridBytes);
    // As SaveLevel opens it: read and write access, no sharing. Read-only or
    // held by another process, it is not ours to replace.
    HANDLE level = CreateFileA(levelPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (level == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return FailedWith("opening", LevelFileName(), error);
        if (expected && expected->kind != LevelFileState::MISSING) return Outcome(LEVEL_DELETED);
        return Create(!expected);
    }
    if (expected && expected->kind == LevelFileState::MISSING) {
        CloseHandle(level);
        return Outcome(LEVEL_APPEARED);
    }
    return Replace(level, expected);
}
