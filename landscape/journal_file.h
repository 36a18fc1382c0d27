// journal_file.h -- the recovery journal on the disk: its name beside the level, reading it, writing it safely
//
// The journal of "dir/name.dat" is "dir/.name.dat.journal": one per level,
// hidden (a leading dot, and FILE_ATTRIBUTE_HIDDEN on Windows), made with the
// level's permissions, so the edits of a private level stay private. It is never
// opened for writing under its own name: each journal is made new under
// ".name.dat.journal.new" (created exclusively, so never through a link
// someone planted there), filled, flushed and renamed over the name in one
// step; appends then go to that open handle. A crash therefore leaves the old
// journal or the whole new one.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "landscape/heightmap.h"
#include "landscape/journal_format.h"
#include "landscape/temporary_file.h"

// The name after the last folder separator ('/' or '\'), as FileNameOf in heightmap.h.
inline std::string FileNameOf(const std::string& path)
{
    return FileNameOf(path.c_str());
}

// ".name.dat.journal" beside the level at `levelPath`.
std::string JournalPathFor(const std::string& levelPath);

// The name a journal is made under before it takes its own.
std::string JournalNewPath(const std::string& journalPath);

// Journals bigger than this are refused unread (bytes).
constexpr uint64_t JOURNAL_READ_LIMIT = uint64_t(256) << 20;

enum class JournalFound {
    None,     // there is no journal
    Read,     // its bytes are read
    InUse,    // another editor holds it open (it is that editor's live journal)
    TooLarge, // larger than JOURNAL_READ_LIMIT
    Failed,   // it cannot be read (GetLastError in `error`)
};

// Reads the whole journal at `path` into `bytes`.
JournalFound ReadJournalFile(const std::string& path, std::vector<uint8_t>* bytes, DWORD* error);

// Renames the journal at `path` to the first free "<path>.1", "<path>.2" ...
// (never over a file), so that it is kept but not offered again. The name
// taken, or empty when it could not be renamed.
std::string KeepJournalAside(const std::string& path);

// Writes one level's journal: made at the first record, appended to at every
// further one (one WriteFile each, so a record is in the system's hands at
// once and survives the program being killed), flushed to the disk when asked.
class JournalWriter {
public:
    ~JournalWriter() { Close(); }

    // The journal of the level at `levelPath` (JournalPathFor), for records
    // that start from the grid with hash `base`; nothing is written yet. An
    // empty path: no journal, every record is refused.
    void Start(const std::string& levelPath, uint64_t base);
    // The records from now on start from the grid with hash `base` (after a
    // save, which removed the journal).
    void Rebase(uint64_t base) { base_ = base; }

    // While holding, records are kept in memory; Release makes the journal
    // with all of them at once, replacing a journal already there (the one
    // they came from) when `replace` is set.
    void Hold() { holding_ = true; }
    bool Release(bool replace);
    // Forgets the records held.
    void Drop();

    // One record. False when it could not be written: FailedStep() and
    // Error() say why, and the writer stays quiet until Remove.
    bool Append(JournalKind kind, const std::vector<EditHistory::CellChange>& cells);

    // Written since the last flush.
    bool Unflushed() const { return unflushed_; }
    // FlushFileBuffers of what was written; false on failure.
    bool Flush();

    // Closes the journal and removes its file (only one this writer made);
    // the next record makes a new one.
    void Remove();
    // Closes the journal and leaves its file for the next start.
    void Close();

    const std::string& Path() const { return path_; }
    // What failed ("writing .level.dat.journal"), empty while nothing did.
    const std::string& FailedStep() const { return failedStep_; }
    DWORD Error() const { return error_; }

private:
    // The level's permissions for the journal: none (a new file's) when there
    // is no level yet. ReadOnly: the editor may not write the level, so its
    // edits cannot be saved and are not journalled. Failed: GetLastError says why.
    enum class Permissions { Read, ReadOnly, Failed };
    Permissions LevelSecurity(FileSecurity* security) const;
    bool Create(bool replace);
    bool Fail(const std::string& step);

    std::string levelPath_;
    std::string path_;
    uint64_t base_ = 0;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool owned_ = false;   // the file at path_ is the one this writer made
    uint32_t written_ = 0; // records in the file
    std::vector<JournalRecord> held_;
    bool holding_ = false;
    bool unflushed_ = false;
    std::string failedStep_; // set: failed, nothing more is written
    DWORD error_ = ERROR_SUCCESS;
    std::vector<uint8_t> buffer_;
};
