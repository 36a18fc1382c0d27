// log_format.cpp -- the texts of the log: report lines and header lines
#include "app/log.h"

#include <stdio.h>

// A report line is built in two steps: the head, then the head with its source.
static void FormatReport(char* out, size_t size, const char* head, const char* module, int line)
{
    snprintf(out, size, "%s - (%s, %d)\r\n", head, module, line);
}

void FormatFailure(char* out, size_t size, const char* operation, int32_t result, const char* module, int line)
{
    char head[256];
    snprintf(head, sizeof head, "%s FAILED: 0x%x", operation, (unsigned)result);
    FormatReport(out, size, head, module, line);
}

void FormatRelease(char* out, size_t size, const char* name, uint32_t count, const char* module, int line)
{
    char head[256];
    snprintf(head, sizeof head, "Releasing %s: %d", name, (int)count);
    FormatReport(out, size, head, module, line);
}

void FormatBuildHeader(char* out, size_t size, const char* date, const char* time)
{
    snprintf(out, size, "Compilation:   %s, %s\r\nVersion:       %s\r\n", date, time, "NOT READY");
}

void FormatLocalTime(char* out, size_t size, const SYSTEMTIME& now)
{
    snprintf(out, size, "Local Time:    %.2d/%.2d/%.4d %.2d:%.2d:%.2d\r\n\r\n", now.wDay, now.wMonth, now.wYear,
             now.wHour, now.wMinute, now.wSecond);
}
