// journal_file.cpp -- the recovery journal's file: its name, reading it, keeping it aside, writing it
#include "landscape/journal_file.h"

namespace {

// Tries at making the ".new" file when a name keeps appearing there.
constexpr int kCreateTries = 3;
// Names tried when a journal is kept aside.
constexpr int kAsideNames = 1000;

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
           && written == bytes.size();
}

} // namespace

std::string JournalPathFor(const std::string& levelPath)
{
    const size_t slash = levelPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : levelPath.substr(0, slash + 1);
    return folder + "." + FileNameOf(levelPath) + ".journal";
}

std::string JournalNewPath(const std::string& journalPath)
{
    return journalPath + ".new";
}

JournalFound ReadJournalFile(const std::string& path, std::vector<uint8_t>* bytes, DWORD* error)
{
    *error = ERROR_SUCCESS;
    // Others may read it meanwhile, not write it; an editor that writes it
    // shares nothing, so its live journal is never taken for a crashed one.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        if (*error == ERROR_FILE_NOT_FOUND || *error == ERROR_PATH_NOT_FOUND) return JournalFound::None;
        return *error == ERROR_SHARING_VIOLATION ? JournalFound::InUse : JournalFound::Failed;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        *error = GetLastError();
        CloseHandle(file);
        return JournalFound::Failed;
    }
    const uint64_t size = static_cast<uint64_t>(high) << 32 | low;
    if (size > JOURNAL_READ_LIMIT) {
        CloseHandle(file);
        return JournalFound::TooLarge;
    }
    bytes->resize(static_cast<size_t>(size));
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes->data(), static_cast<DWORD>(size), &read, nullptr);
    if (!ok) *error = GetLastError();
    CloseHandle(file);
    if (!ok) return JournalFound::Failed;
    bytes->resize(read); // a file that shrank meanwhile: what was there
    return JournalFound::Read;
}

std::string KeepJournalAside(const std::string& path)
{
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string aside = path + "." + std::to_string(n);
        if (MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return aside;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return {};
}

void JournalWriter::Start(const std::string& levelPath, uint64_t base)
{
    Close();
    levelPath_ = levelPath;
    path_ = levelPath.empty() ? std::string() : JournalPathFor(levelPath);
    base_ = base;
    owned_ = false;
    held_.clear();
    holding_ = false;
    failedStep_.clear();
}

bool JournalWriter::Fail(const std::string& step)
{
    failedStep_ = step;
    error_ = GetLastError();
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return false;
}

JournalWriter::Permissions JournalWriter::LevelSecurity(FileSecurity* security) const
{
    *security = FileSecurity{};
    HANDLE level =
        CreateFileA(levelPath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (level == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // No level yet: the journal gets what a new file gets, as the level
        // itself will at its first save.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Permissions::Read;
        // A level the editor may not write cannot be saved either; a journal
        // with its permissions could not be removed.
        if (error == ERROR_ACCESS_DENIED) return Permissions::ReadOnly;
        return Permissions::Failed;
    }
    const DWORD error = ReadFileSecurity(level, security);
    CloseHandle(level);
    SetLastError(error);
    return error == ERROR_SUCCESS ? Permissions::Read : Permissions::Failed;
}

bool JournalWriter::Create(bool replace)
{
    const std::string fresh = JournalNewPath(path_);
    const std::string freshName = FileNameOf(fresh);
    // A ".new" file left by a crash, or put there by someone else, is
    // removed (a link itself, never its target), and the file is then made
    // with CREATE_NEW, which fails rather than open anything already there.
    FileSecurity security;
    switch (LevelSecurity(&security)) {
    case Permissions::Read: break;
    case Permissions::ReadOnly: held_.clear(); return true; // no journal for a level that cannot be saved
    case Permissions::Failed: return Fail("reading the permissions of " + FileNameOf(levelPath_));
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), security.permissions, FALSE};
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kCreateTries && file == INVALID_HANDLE_VALUE; ++i) {
        DeleteFileA(fresh.c_str());
        // FILE_SHARE_DELETE: the file is renamed to the journal's own name
        // while this handle stays open for the appends.
        file = CreateFileA(fresh.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, &attributes, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    const DWORD createError = GetLastError();
    FreeFileSecurity(&security);
    SetLastError(createError);
    if (file == INVALID_HANDLE_VALUE) return Fail("creating " + freshName);
    file_ = file;

    buffer_ = EncodeJournalHeader(base_);
    written_ = 0;
    for (const JournalRecord& record : held_) EncodeJournalRecord(&buffer_, ++written_, record);
    held_.clear();
    if (!WriteAll(file_, buffer_) || !FlushFileBuffers(file_)) {
        Fail("writing " + freshName);
        DeleteFileA(fresh.c_str());
        return false;
    }
    // Without `replace` a journal already there stays: it is another
    // editor's, or one this editor has not dealt with.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExA(fresh.c_str(), path_.c_str(), flags)) {
        Fail("naming " + FileNameOf(path_));
        DeleteFileA(fresh.c_str());
        return false;
    }
    owned_ = true;
    unflushed_ = false;
    return true;
}

bool JournalWriter::Release(bool replace)
{
    holding_ = false;
    if (held_.empty() || !failedStep_.empty()) return failedStep_.empty();
    return Create(replace);
}

void JournalWriter::Drop()
{
    held_.clear();
    holding_ = false;
}

bool JournalWriter::Append(JournalKind kind, const std::vector<EditHistory::CellChange>& cells)
{
    if (!failedStep_.empty() || path_.empty()) return false;
    if (holding_ || file_ == INVALID_HANDLE_VALUE) {
        held_.push_back(JournalRecord{kind, cells});
        return holding_ || Create(false);
    }
    buffer_.clear();
    EncodeJournalRecord(&buffer_, ++written_, JournalRecord{kind, cells});
    if (!WriteAll(file_, buffer_)) return Fail("writing " + FileNameOf(path_));
    unflushed_ = true;
    return true;
}

bool JournalWriter::Flush()
{
    if (!unflushed_ || file_ == INVALID_HANDLE_VALUE) return true;
    if (!FlushFileBuffers(file_)) return Fail("writing " + FileNameOf(path_));
    unflushed_ = false;
    return true;
}

void JournalWriter::Remove()
{
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (owned_) DeleteFileA(path_.c_str());
    owned_ = false;
    held_.clear();
    unflushed_ = false;
    failedStep_.clear();
}

void JournalWriter::Close()
{
    if (file_ != INVALID_HANDLE_VALUE) {
        if (unflushed_) FlushFileBuffers(file_);
        CloseHandle(file_);
    }
    file_ = INVALID_HANDLE_VALUE;
    unflushed_ = false;
}
