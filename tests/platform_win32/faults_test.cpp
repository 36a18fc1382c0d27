// faults_test.cpp -- which calls an armed fault fails, and which faults cannot be armed
#include "common/faults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "F" for each call of `operation` that fails (with its code's last digit), "." for each that goes through.
std::string Calls(const char* operation, int calls)
{
    std::string seen;
    for (int i = 0; i < calls; ++i) {
        int32_t code = 0;
        seen += w32::FaultDue(operation, &code) ? std::to_string(static_cast<uint32_t>(code) & 0xF) : ".";
    }
    return seen;
}

TEST(Faults, SkipAndCountPickTheCallsThatFail)
{
    struct Arm {
        int32_t code;
        int count, skip;
    };
    struct Case {
        const char* name;
        std::vector<Arm> arms; // all on GetDC, in order
        const char* calls;
    };
    const Case cases[] = {
        {"next call", {{(int32_t)0x80004001, 1, 0}}, "1....."},
        {"two after one", {{(int32_t)0x80004002, 2, 1}}, ".22..."},
        {"after five", {{(int32_t)0x80004003, 1, 5}}, ".....3"},
        // Each fault counts every call from its arming; the oldest one due fires.
        {"two due at once", {{(int32_t)0x80004001, 1, 0}, {(int32_t)0x80004002, 1, 0}}, "12...."},
        {"a skip counts calls another fault failed",
         {{(int32_t)0x80004001, 1, 0}, {(int32_t)0x80004002, 1, 1}},
         "12...."},
        {"a skip runs out after a later fault", {{(int32_t)0x80004001, 1, 2}, {(int32_t)0x80004002, 1, 0}}, "2.1..."},
    };
    for (const Case& c : cases) {
        w32::ClearFaults();
        for (const Arm& a : c.arms) ASSERT_TRUE(w32::ArmFault("GetDC", a.code, a.count, a.skip)) << c.name;
        EXPECT_EQ(Calls("Blt", 3), "...") << c.name << ": other operations go through";
        EXPECT_EQ(Calls("GetDC", 6), c.calls) << c.name;
    }
    w32::ClearFaults();
}

TEST(Faults, OnlyFailuresOfKnownOperationsCanBeArmed)
{
    struct Case {
        const char* operation;
        int32_t code;
        int count, skip;
        bool armed;
    };
    const Case cases[] = {
        {"CreateSurface", (int32_t)0x887601C2, 1, 0, true},
        {"createsurface", (int32_t)0x887601C2, 1, 0, true}, // any case: the layer's spelling is kept
        {"CreateSurface", 0, 1, 0, false},                  // S_OK
        {"CreateSurface", 1, 1, 0, false},                  // S_FALSE
        {"CreateDevice", 0x7FFFFFFF, 1, 0, false},
        {"CreateFileA", 32, 1, 0, true}, // a Win32 error: ERROR_SHARING_VIOLATION
        {"CreateFileA", 0, 1, 0, false},
        {"CreateWindowExA", (int32_t)0x80070000, 1, 0, false}, // ERROR_SUCCESS as an HRESULT
        {"Blt", (int32_t)0x80004005, -1, 0, false},
        {"Blt", (int32_t)0x80004005, 1, -1, false},
    };
    for (const Case& c : cases) {
        w32::ClearFaults();
        EXPECT_EQ(w32::ArmFault(c.operation, c.code, c.count, c.skip), c.armed) << c.operation << " " << c.code;
        const char* name = w32::FaultOperation(c.operation);
        ASSERT_NE(name, nullptr) << c.operation;
        EXPECT_EQ(Calls(name, 1), c.armed ? std::to_string(static_cast<uint32_t>(c.code) & 0xF) : ".") << c.operation;
    }
    w32::ClearFaults();
    EXPECT_STREQ(w32::FaultOperation("GETDC"), "GetDC");
    EXPECT_EQ(w32::FaultOperation("Present"), nullptr);
    EXPECT_FALSE(w32::ArmFault("CreateSurfce", (int32_t)0x80004005, 1, 0));
    EXPECT_EQ(w32::Win32ErrorOf((int32_t)0x80070020), 32u);
    EXPECT_EQ(w32::Win32ErrorOf(5), 5u);
}

} // namespace
