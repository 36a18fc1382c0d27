// file_security.cpp -- GetSecurityInfo and SetSecurityInfo on file handles: owner, group and permission bits
//
// A file's security here is what the kernel keeps: its owner, its group and
// its permission bits. They stand for the owner SID, the group SID and the
// DACL of Windows, so that a program can copy a file's security to another
// file exactly as it would on Windows.
//
// Implemented features:
// - GetSecurityInfo(file handle, SE_FILE_OBJECT, any of OWNER_, GROUP_ and
//   DACL_SECURITY_INFORMATION): one block that LocalFree frees, the requested
//   pointers pointing into it. The handle needs READ_CONTROL, which either
//   generic right gives.
// - A block of GetSecurityInfo as the security descriptor of CreateFileA's
//   SECURITY_ATTRIBUTES: a file that the call creates has its parts from the
//   start (see ApplySecurityDescriptor), so a file meant to be private is
//   never readable by others, not even empty.
// - SetSecurityInfo with the owner, group and DACL of such a block: the DACL
//   (the permission bits, set-user-ID, set-group-ID and sticky bits included)
//   needs WRITE_DAC on the handle, the owner and group WRITE_OWNER. As on
//   Windows, only the superuser may give a file another owner
//   (ERROR_INVALID_OWNER otherwise), and a group must be one the process is a
//   member of (ERROR_INVALID_PRIMARY_GROUP). The owner and group are set
//   before the permission bits, since giving a file away clears its
//   set-user-ID bit. The permission bits are set exactly: no umask applies.
// - Fault injection: `fail GetSecurityInfo CODE`, `fail SetSecurityInfo CODE`;
//   the code is the call's result.
// Not supported (ERROR_INVALID_PARAMETER, said on standard error): other
// object types, the SACL, a NULL DACL, and owners, groups or DACLs that did
// not come from GetSecurityInfo.
#include "win32/file_security.h"

#include "win32/file_errors.h"

#include "common/faults.h"
#include "common/say_once.h"

#include <aclapi.h>
#include <windows.h>

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// The DACL: a file's permission bits.
struct _ACL {
    uint32_t magic;
    mode_t mode;
};

namespace w32::win32 {
namespace {

constexpr uint32_t kSidMagic = 0x53494430;        // "SID0"
constexpr uint32_t kAclMagic = 0x41434c30;        // "ACL0"
constexpr uint32_t kDescriptorMagic = 0x53443030; // "SD00"
constexpr DWORD kKnownParts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
// Windows' flags that say how a DACL inherits; nothing inherits here.
constexpr DWORD kInheritanceFlags = 0xF0000000;

// An owner or a group.
struct Sid {
    uint32_t magic;
    uint32_t id; // user or group id
};

struct Descriptor {
    uint32_t magic;
    DWORD parts; // the SECURITY_INFORMATION it was asked for
    Sid owner;
    Sid group;
    ACL dacl;
};

const Sid* ValidSid(PSID sid)
{
    const Sid* s = static_cast<const Sid*>(sid);
    return s && s->magic == kSidMagic ? s : nullptr;
}

DWORD Unsupported(const char* what)
{
    w32::SayOnce(what);
    return ERROR_INVALID_PARAMETER;
}

// Owner and group first: giving a file away clears its set-user-ID bit.
DWORD Apply(int fd, const Sid* owner, const Sid* group, const ACL* dacl)
{
    if (owner || group) {
        const uid_t uid = owner ? static_cast<uid_t>(owner->id) : static_cast<uid_t>(-1);
        const gid_t gid = group ? static_cast<gid_t>(group->id) : static_cast<gid_t>(-1);
        if (fchown(fd, uid, gid) != 0) {
            if (errno != EPERM) return ErrorFromErrno(errno);
            // Which of the two was refused: the owner only ever by a process that is not the superuser.
            struct stat st;
            const bool ownerRefused = owner && fstat(fd, &st) == 0 && st.st_uid != uid;
            return ownerRefused ? ERROR_INVALID_OWNER : ERROR_INVALID_PRIMARY_GROUP;
        }
    }
    if (dacl && fchmod(fd, dacl->mode) != 0) return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

} // namespace

bool IsSecurityDescriptor(const void* descriptor)
{
    return descriptor && static_cast<const Descriptor*>(descriptor)->magic == kDescriptorMagic;
}

DWORD ApplySecurityDescriptor(int fd, const void* descriptor)
{
    const Descriptor* d = static_cast<const Descriptor*>(descriptor);
    return Apply(fd, (d->parts & OWNER_SECURITY_INFORMATION) ? &d->owner : nullptr,
                 (d->parts & GROUP_SECURITY_INFORMATION) ? &d->group : nullptr,
                 (d->parts & DACL_SECURITY_INFORMATION) ? &d->dacl : nullptr);
}

} // namespace w32::win32

using namespace w32;
using namespace w32::win32;

DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                             PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    if (ObjectType != SE_FILE_OBJECT) return Unsupported("GetSecurityInfo: only files are supported");
    if (SecurityInfo & SACL_SECURITY_INFORMATION) return Unsupported("GetSecurityInfo: the SACL is not supported");
    if (!ppSecurityDescriptor || (SecurityInfo & ~kKnownParts)) return ERROR_INVALID_PARAMETER;
    OpenFile* file = LookupFile(handle);
    if (!file) return ERROR_INVALID_HANDLE;
    if (!(file->access & READ_CONTROL)) return ERROR_ACCESS_DENIED;
    int32_t fault;
    if (FaultDue("GetSecurityInfo", &fault)) return Win32ErrorOf(fault);
    struct stat st;
    if (fstat(file->fd, &st) != 0) return ErrorFromErrno(errno);

    Descriptor* d = static_cast<Descriptor*>(malloc(sizeof(Descriptor))); // LocalFree frees it
    if (!d) return ERROR_NOT_ENOUGH_MEMORY;
    d->magic = kDescriptorMagic;
    d->parts = SecurityInfo;
    d->owner = Sid{kSidMagic, static_cast<uint32_t>(st.st_uid)};
    d->group = Sid{kSidMagic, static_cast<uint32_t>(st.st_gid)};
    d->dacl = ACL{kAclMagic, static_cast<mode_t>(st.st_mode & 07777)};
    if (ppsidOwner) *ppsidOwner = (SecurityInfo & OWNER_SECURITY_INFORMATION) ? &d->owner : nullptr;
    if (ppsidGroup) *ppsidGroup = (SecurityInfo & GROUP_SECURITY_INFORMATION) ? &d->group : nullptr;
    if (ppDacl) *ppDacl = (SecurityInfo & DACL_SECURITY_INFORMATION) ? &d->dacl : nullptr;
    if (ppSacl) *ppSacl = nullptr;
    *ppSecurityDescriptor = d;
    return ERROR_SUCCESS;
}

DWORD WINAPI SetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID psidOwner, PSID psidGroup, PACL pDacl, PACL)
{
    if (ObjectType != SE_FILE_OBJECT) return Unsupported("SetSecurityInfo: only files are supported");
    if (SecurityInfo & SACL_SECURITY_INFORMATION) return Unsupported("SetSecurityInfo: the SACL is not supported");
    const DWORD parts = SecurityInfo & ~kInheritanceFlags;
    if (parts & ~kKnownParts) return ERROR_INVALID_PARAMETER;
    const bool setOwner = parts & OWNER_SECURITY_INFORMATION, setGroup = parts & GROUP_SECURITY_INFORMATION,
               setDacl = parts & DACL_SECURITY_INFORMATION;
    const Sid* owner = ValidSid(psidOwner);
    const Sid* group = ValidSid(psidGroup);
    if ((setOwner && !owner) || (setGroup && !group))
        return Unsupported("SetSecurityInfo: an owner or group that GetSecurityInfo did not give");
    if (setDacl && (!pDacl || pDacl->magic != kAclMagic))
        return Unsupported("SetSecurityInfo: a NULL DACL, or one that GetSecurityInfo did not give");
    OpenFile* file = LookupFile(handle);
    if (!file) return ERROR_INVALID_HANDLE;
    if (((setOwner || setGroup) && !(file->access & WRITE_OWNER)) || (setDacl && !(file->access & WRITE_DAC)))
        return ERROR_ACCESS_DENIED;
    int32_t fault;
    if (FaultDue("SetSecurityInfo", &fault)) return Win32ErrorOf(fault);

    return Apply(file->fd, setOwner ? owner : nullptr, setGroup ? group : nullptr, setDacl ? pDacl : nullptr);
}
