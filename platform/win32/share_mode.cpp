// share_mode.cpp -- Windows share modes from open-file-description locks
//
// Each open of a file records what it does and what it refuses to others as
// shared read locks (F_OFD_SETLK) on four marker bytes far beyond any real
// file content:
//   kReading  the open has read access      kNoReaders  it does not share reading
//   kWriting  the open has write access     kNoWriters  it does not share writing
//                                           kNoDeleters it does not share deletion
// A new open must find no kNoReaders mark if it reads, no kNoWriters mark if it
// writes, no kReading mark if it refuses to share reading and no kWriting mark
// if it refuses to share writing: Windows' rule, both ways round. A test for
// another holder's mark is F_OFD_GETLK of a write lock on that byte.
// Open-file-description locks belong to the open, not to the process, so two
// handles of one process conflict exactly like two processes do, and the
// kernel drops them when the descriptor is closed or the process dies.
// The check and the marking run under flock(LOCK_EX) on the same descriptor,
// which is independent of the byte locks, so two openers never both pass.
#include "win32/share_mode.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace w32::win32 {
namespace {

constexpr off_t kMarkBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
constexpr off_t kReading = kMarkBase + 0;
constexpr off_t kWriting = kMarkBase + 1;
constexpr off_t kNoReaders = kMarkBase + 2;
constexpr off_t kNoWriters = kMarkBase + 3;
constexpr off_t kNoDeleters = kMarkBase + 4;

bool MarkedByOthers(int fd, off_t byte)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

bool Mark(int fd, off_t byte)
{
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

bool AcquireShareMode(int fd, DWORD access, DWORD shareMode)
{
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    const bool sharesReading = (shareMode & FILE_SHARE_READ) != 0;
    const bool sharesWriting = (shareMode & FILE_SHARE_WRITE) != 0;
    const bool sharesDeletion = (shareMode & FILE_SHARE_DELETE) != 0;

    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = !(reads && MarkedByOthers(fd, kNoReaders)) && !(writes && MarkedByOthers(fd, kNoWriters))
              && !(!sharesReading && MarkedByOthers(fd, kReading)) && !(!sharesWriting && MarkedByOthers(fd, kWriting));
    // A read lock needs a descriptor open for reading; files opened write-only
    // are opened read-write underneath (files.cpp), so marking only fails on
    // a file system without locks, where sharing cannot be enforced at all.
    if (ok) {
        if (reads) Mark(fd, kReading);
        if (writes) Mark(fd, kWriting);
        if (!sharesReading) Mark(fd, kNoReaders);
        if (!sharesWriting) Mark(fd, kNoWriters);
        if (!sharesDeletion) Mark(fd, kNoDeleters);
    }
    flock(fd, LOCK_UN);
    return ok;
}

bool DeletionRefused(int fd)
{
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    const bool refused = MarkedByOthers(fd, kNoDeleters);
    flock(fd, LOCK_UN);
    return refused;
}

} // namespace w32::win32
