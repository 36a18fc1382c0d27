// log.h -- the diagnostic log "norvask.log" and its failure and release reports
//
// Every line ends with CR LF. The log is written unbuffered, one WriteFile per
// text; when it could not be created every write fails quietly.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

extern HANDLE logFile; // INVALID_HANDLE_VALUE when the log could not be created

// Creates the log anew and writes its header; 0 or the GetLastError code.
int32_t OpenLog();
// One write of the text without its terminating zero; 0 or the GetLastError code.
int32_t WriteLog(const char* text);
// "Log OK\r\n", then closes the file; 0 or the GetLastError code.
int32_t CloseLog();

// "<operation> FAILED: 0x<result> - (<module>, <line>)\r\n"
void ReportFailure(const char* operation, int32_t result, const char* module, int line);
// "Releasing <name>: <count> - (<module>, <line>)\r\n"
void ReportRelease(const char* name, uint32_t count, const char* module, int line);

// The texts behind the functions above, formatted into the caller's buffer
// (truncated to fit, always zero-terminated).
void FormatFailure(char* out, size_t size, const char* operation, int32_t result, const char* module, int line);
void FormatRelease(char* out, size_t size, const char* name, uint32_t count, const char* module, int line);
// Header texts 2 and 3: build date and time, version; the local time at start.
void FormatBuildHeader(char* out, size_t size, const char* date, const char* time);
void FormatLocalTime(char* out, size_t size, const SYSTEMTIME& now);
