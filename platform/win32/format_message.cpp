// format_message.cpp -- FormatMessageA: the system's text for a Win32 error code
//
// Implemented features: FORMAT_MESSAGE_FROM_SYSTEM (with or without
// FORMAT_MESSAGE_IGNORE_INSERTS) for the error codes the layer itself sets,
// into the caller's buffer; any language. Like the system's texts, each is one
// sentence ending in CR LF. An unknown code fails with ERROR_MR_MID_NOT_FOUND,
// a buffer too small with ERROR_INSUFFICIENT_BUFFER.
// Not supported (ERROR_INVALID_PARAMETER, said on standard error): messages
// from a module or a string (FORMAT_MESSAGE_FROM_HMODULE / _FROM_STRING),
// FORMAT_MESSAGE_ALLOCATE_BUFFER, inserts.
#include "common/say_once.h"

#include <windows.h>

#include <string.h>

namespace {

struct SystemMessage {
    DWORD code;
    const char* text;
};

// The layer's own wording.
const SystemMessage kMessages[] = {
    {ERROR_SUCCESS, "The operation completed."},
    {ERROR_FILE_NOT_FOUND, "The file does not exist."},
    {ERROR_PATH_NOT_FOUND, "The path does not exist."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another disk."},
    {ERROR_WRITE_FAULT, "The device could not write."},
    {ERROR_READ_FAULT, "The device could not read."},
    {ERROR_SHARING_VIOLATION, "Another process is using the file."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_NEGATIVE_SEEK, "The file pointer cannot be moved before the start of the file."},
    {ERROR_MOD_NOT_FOUND, "The module could not be found."},
    {ERROR_ALREADY_EXISTS, "The file already exists."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this message number."},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid."},
    {ERROR_CANNOT_FIND_WND_CLASS, "The window class does not exist."},
    {ERROR_CLASS_ALREADY_EXISTS, "The window class already exists."},
    {ERROR_INVALID_FUNCTION, "The function is not valid here."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name is too long."},
    {ERROR_INVALID_OWNER, "This owner cannot be given to the object."},
    {ERROR_INVALID_PRIMARY_GROUP, "This group cannot be given to the object."},
};

constexpr DWORD kFromString = 0x00000400;
constexpr DWORD kFromModule = 0x00000800;
constexpr DWORD kAllocateBuffer = 0x00000100;

} // namespace

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, va_list*)
{
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (kFromString | kFromModule | kAllocateBuffer))) {
        w32::SayOnce("FormatMessageA: only system messages into the caller's buffer are supported");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const SystemMessage& m : kMessages) {
        if (m.code != dwMessageId) continue;
        const size_t length = strlen(m.text) + 2; // with CR LF
        if (!lpBuffer || nSize < length + 1) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(lpBuffer, m.text, length - 2);
        memcpy(lpBuffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
