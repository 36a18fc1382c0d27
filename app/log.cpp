// log.cpp -- "norvask.log": header, unbuffered writes, failure and release reports
#include "app/log.h"

#include <stdio.h>
#include <string.h>

HANDLE logFile = INVALID_HANDLE_VALUE;

int32_t OpenLog()
{
    // Made anew, never opened through what stands at the name: a link there,
    // planted by someone who may write into this folder, would make the log
    // overwrite the file it points to. The old name goes (a link, not the file
    // it names), and CREATE_NEW fails rather than follow one put back meanwhile.
    DeleteFileA("norvask.log");
    logFile =
        CreateFileA("norvask.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (logFile == INVALID_HANDLE_VALUE) return (int32_t)GetLastError();
    char text[256];
    WriteLog("<--- Quenmoor World Editor --->\r\n");
    FormatBuildHeader(text, sizeof text, __DATE__, __TIME__);
    WriteLog(text);
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatLocalTime(text, sizeof text, now);
    WriteLog(text);
    return 0;
}

int32_t WriteLog(const char* text)
{
    DWORD written = 0;
    if (!WriteFile(logFile, text, (DWORD)strlen(text), &written, nullptr)) return (int32_t)GetLastError();
    return 0;
}

int32_t CloseLog()
{
    WriteLog("Log OK\r\n");
    // A closed handle value may be handed out again by the system; forgetting
    // it makes any later write fail quietly instead of landing in another file.
    HANDLE file = logFile;
    logFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) return (int32_t)GetLastError();
    return 0;
}

void ReportFailure(const char* operation, int32_t result, const char* module, int line)
{
    char text[320];
    FormatFailure(text, sizeof text, operation, result, module, line);
    WriteLog(text);
}

void ReportRelease(const char* name, uint32_t count, const char* module, int line)
{
    char text[320];
    FormatRelease(text, sizeof text, name, count, module, line);
    WriteLog(text);
}
