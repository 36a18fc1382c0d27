// log.h -- the diagnostic log "norvask.log" and its failure and release reports
#pragma once

#include <stdint.h>

int32_t OpenLog();
int32_t WriteLog(const char* text);
int32_t CloseLog();

// "<operation> FAILED: 0x<result> - (<module>, <line>)\r\n"
void ReportFailure(const char* operation, int32_t result, const char* module, int line);
// "Releasing <name>: <count> - (<module>, <line>)\r\n"
void ReportRelease(const char* name, uint32_t count, const char* module, int line);
