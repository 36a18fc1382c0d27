// temporary_file.cpp -- CreateTemporaryFile with random names and CREATE_NEW; a file's security copied to it
#include "landscape/temporary_file.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr int kAttempts = 16;     // random names tried before giving up
constexpr int kRandomLetters = 8; // 36^8: about 2.8 * 10^12 names
constexpr const char* kSuffix = ".tmp";

// Not secret, only hard to guess: CREATE_NEW is what keeps a planted name
// from being followed; the randomness keeps anyone from blocking the save by
// planting the names it will try. The process id, the time, and where the
// system put this program's stack and data (random in every run), mixed.
uint64_t NextRandom()
{
    static uint64_t counter = 0;
    int onStack = 0;
    uint64_t x = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount()
                 ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&onStack))
                 ^ (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&counter)) << 13)
                 ^ (++counter * 0x9E3779B97F4A7C15ull);
    // SplitMix64's finaliser: every input bit reaches every output bit.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// `path` with a random part and ".tmp" after its name, into `name`; false when it does not fit.
bool MakeName(const char* path, char* name, DWORD size)
{
    const size_t length = strlen(path);
    if (length + 1 + kRandomLetters + strlen(kSuffix) + 1 > size) return false;
    memcpy(name, path, length);
    char* at = name + length;
    *at++ = '.';
    uint64_t bits = NextRandom();
    for (int i = 0; i < kRandomLetters; ++i, bits /= 36) *at++ = "0123456789abcdefghijklmnopqrstuvwxyz"[bits % 36];
    strcpy(at, kSuffix);
    return true;
}

// The errors of a file system, or a driver, that keeps no permissions.
bool KeepsNoPermissions(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}

} // namespace

HANDLE CreateTemporaryFile(const char* path, char* name, DWORD size, const FileSecurity* security)
{
    SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), security ? security->permissions : nullptr, FALSE};
    // The right to change the owner is not always given where files may be
    // made (a share where users may only modify); the permissions are the
    // owner's own to change.
    const DWORD accesses[] = {GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, GENERIC_WRITE | WRITE_DAC};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!MakeName(path, name, size)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        for (DWORD access : accesses) {
            HANDLE file = CreateFileA(name, access, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) return file;
            if (GetLastError() != ERROR_ACCESS_DENIED) break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE; // GetLastError() says the last name existed
}

DWORD ReadFileSecurity(HANDLE model, FileSecurity* security)
{
    *security = FileSecurity{};
    // Apart: a file is made with the permissions alone, since a process may
    // not make a file that another user owns.
    PACL dacl = nullptr;
    DWORD error = GetSecurityInfo(model, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                  &security->permissions);
    if (error == ERROR_SUCCESS)
        error = GetSecurityInfo(model, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                                &security->owner, &security->group, nullptr, nullptr, &security->ownership);
    if (error == ERROR_SUCCESS) return ERROR_SUCCESS;
    FreeFileSecurity(security);
    return KeepsNoPermissions(error) ? ERROR_SUCCESS : error;
}

void GiveFileOwnership(HANDLE file, const FileSecurity& security)
{
    if (!security.owner || !security.group) return;
    if (SetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, security.owner,
                        security.group, nullptr, nullptr)
        != ERROR_SUCCESS)
        // Not allowed to give the file away: the group alone may still be ours to give.
        SetSecurityInfo(file, SE_FILE_OBJECT, GROUP_SECURITY_INFORMATION, nullptr, security.group, nullptr, nullptr);
}

void FreeFileSecurity(FileSecurity* security)
{
    if (security->permissions) LocalFree(security->permissions);
    if (security->ownership) LocalFree(security->ownership);
    *security = FileSecurity{};
}
