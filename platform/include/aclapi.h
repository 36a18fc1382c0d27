// aclapi.h -- the layer's security calls on handles (Linux build): a file's owner, group and permissions
//
// On Windows these read and write a file's security descriptor. Here a file's
// security is its owner, its group and its permission bits: the owner and
// group stand for the SIDs, the permission bits for the DACL.
#pragma once

#include <windows.h>

typedef enum _SE_OBJECT_TYPE {
    SE_UNKNOWN_OBJECT_TYPE = 0,
    SE_FILE_OBJECT = 1,
} SE_OBJECT_TYPE;

#ifdef __cplusplus
extern "C" {
#endif

// The parts of the security of the file behind `handle` that `SecurityInfo`
// names; the pointers point into *ppSecurityDescriptor, which LocalFree frees.
// Returns ERROR_SUCCESS or the error.
DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                             PSECURITY_DESCRIPTOR* ppSecurityDescriptor);

// Gives the file behind `handle` the owner, group and DACL that `SecurityInfo`
// names, taken from what GetSecurityInfo returned. Returns ERROR_SUCCESS or the error.
DWORD WINAPI SetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID psidOwner, PSID psidGroup, PACL pDacl, PACL pSacl);

#ifdef __cplusplus
}
#endif
