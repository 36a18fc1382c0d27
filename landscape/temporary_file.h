// temporary_file.h -- a new file beside another, under a name nobody can plant, with the other's permissions
#pragma once

#include <windows.h>
#include <aclapi.h>

// A file's permissions, owner and group, as GetSecurityInfo gives them.
struct FileSecurity {
    PSECURITY_DESCRIPTOR permissions; // the DACL alone; null where the file system keeps none
    PSID owner;
    PSID group;
    PSECURITY_DESCRIPTOR ownership; // holds owner and group
};

// Creates a new, empty file, open for writing without sharing, in the folder
// of `path`, named after it with a random part: "level.dat.k3v9q0ab.tmp".
// The name is made with CREATE_NEW, so whatever already stands there (a file,
// a folder, a link, dangling or not) is never opened or followed; a name that
// exists is given up for another random one, up to 16 times. The file is made
// with the permissions of `security` (if any), so it is never more open to
// others than the file they come from; the handle may change its owner and
// group where the system lets it. The new file's path goes into `name` (`size`
// bytes). INVALID_HANDLE_VALUE, with GetLastError() set, when no file could be made.
HANDLE CreateTemporaryFile(const char* path, char* name, DWORD size, const FileSecurity* security = nullptr);

// The security of the open file `model` (opened with read access). A file
// system that keeps no permissions gives an empty one. ERROR_SUCCESS or the error.
DWORD ReadFileSecurity(HANDLE model, FileSecurity* security);

// Gives a file made by CreateTemporaryFile the owner and group of `security`
// where the process may give them: only the superuser may give a file away,
// and a group only its members. What may not be given stays the process's.
void GiveFileOwnership(HANDLE file, const FileSecurity& security);

void FreeFileSecurity(FileSecurity* security);
