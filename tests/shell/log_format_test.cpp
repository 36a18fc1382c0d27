// log_format_test.cpp -- the texts of the log: failure and release reports, header lines
#include "app/log.h"

#include <gtest/gtest.h>

namespace {

// A report reads: the operation, " FAILED: ", the result in lower-case hex without padding, the
// module and line in brackets, then CR LF. A result of -1 prints as its 32-bit pattern 0xffffffff.
TEST(LogFormat, FailureReport)
{
    struct Case {
        const char* operation;
        int32_t result;
        const char* module;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"UpdateFrame", (int32_t)0x887601C2, "norvask", 84, "UpdateFrame FAILED: 0x887601c2 - (norvask, 84)\r\n"},
        {"Create Device D3DDevice", (int32_t)0x80004005, "draw", 161,
         "Create Device D3DDevice FAILED: 0x80004005 - (draw, 161)\r\n"},
        {"BUTTON::DRAW GetDC", -1, "controls", 521, "BUTTON::DRAW GetDC FAILED: 0xffffffff - (controls, 521)\r\n"},
        {"X", 0x1f, "draw", 1, "X FAILED: 0x1f - (draw, 1)\r\n"}, // no leading zeros
    };
    for (const Case& c : cases) {
        char text[320];
        FormatFailure(text, sizeof text, c.operation, c.result, c.module, c.line);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(LogFormat, ReleaseReport)
{
    char text[320];
    // A release report reads: "Releasing", the name, the count given, the module and line in
    // brackets, then CR LF.
    FormatRelease(text, sizeof text, "DD", 2, "draw", 185);
    EXPECT_STREQ(text, "Releasing DD: 2 - (draw, 185)\r\n");
    FormatRelease(text, sizeof text, "D3DDevice", 1, "draw", 170);
    EXPECT_STREQ(text, "Releasing D3DDevice: 1 - (draw, 170)\r\n");
}

TEST(LogFormat, HeaderLines)
{
    char text[256];
    FormatBuildHeader(text, sizeof text, "Sep  7 2003", "00:35:45");
    EXPECT_STREQ(text, "Compilation:   Sep  7 2003, 00:35:45\r\nVersion:       NOT READY\r\n");

    // The date is day/month/year with the year padded to four digits, so 987 prints as 0987. Time
    // fields have two digits, and the line ends with a blank line.
    SYSTEMTIME t = {};
    t.wYear = 987;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    FormatLocalTime(text, sizeof text, t);
    EXPECT_STREQ(text, "Local Time:    04/03/0987 05:06:07\r\n\r\n");
    // SYSTEMTIME's field order is year, month, day of week, day, hour, minute, second,
    // milliseconds. The 0 here is the day of the week.
    t = {2026, 12, 0, 31, 23, 59, 58, 0};
    FormatLocalTime(text, sizeof text, t);
    EXPECT_STREQ(text, "Local Time:    31/12/2026 23:59:58\r\n\r\n");
}

} // namespace
