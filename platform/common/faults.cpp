// faults.cpp -- fault injection by operation name
#include "common/faults.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <vector>

namespace w32 {
namespace {

// Every operation of the layer that asks FaultDue, with what its failure
// reports. A new call to FaultDue needs its name here too.
const struct {
    // The exact spelling FaultDue compares against with strcmp. FaultOperation hands out this
    // pointer, so armed faults and crash points hold a string literal that outlives the caller's
    // text.
    const char* name;
    FaultKind kind;
} kOperations[] = {
    {"DirectDrawCreateEx", FaultKind::HResult},
    {"SetCooperativeLevel", FaultKind::HResult},
    {"SetDisplayMode", FaultKind::HResult},
    {"CreateSurface", FaultKind::HResult},
    {"CreateClipper", FaultKind::HResult},
    {"QueryInterface", FaultKind::HResult},
    {"EnumZBufferFormats", FaultKind::HResult},
    {"AddAttachedSurface", FaultKind::HResult},
    {"CreateDevice", FaultKind::HResult},
    {"GetDC", FaultKind::HResult},
    {"Blt", FaultKind::HResult},
    {"BltFast", FaultKind::HResult},
    {"Restore", FaultKind::HResult},
    {"BeginScene", FaultKind::HResult},
    {"EndScene", FaultKind::HResult},
    {"CreateWindowExA", FaultKind::Win32Error},
    {"CreateFileA", FaultKind::Win32Error},
    {"ReadFile", FaultKind::Win32Error},
    {"WriteFile", FaultKind::Win32Error},
    {"FlushFileBuffers", FaultKind::Win32Error},
    {"SetEndOfFile", FaultKind::Win32Error},
    {"GetFileInformationByHandle", FaultKind::Win32Error},
    {"GetFinalPathNameByHandleA", FaultKind::Win32Error},
    {"GetSecurityInfo", FaultKind::Win32Error},
    {"SetSecurityInfo", FaultKind::Win32Error},
    {"MoveFileExA", FaultKind::Win32Error},
    {"DeleteFileA", FaultKind::Win32Error},
};

// One armed fault. Faults are kept in arming order, so the first due match in FaultDue is the
// oldest. A fault is erased once remaining falls to zero.
struct Fault {
    const char* operation; // the table's spelling
    int32_t code;
    int skip;      // calls still to go through before this fault fires
    int remaining; // calls still to fail
};

// A function-local static, so the list exists on first use whatever order other files' static
// initialisers run in.
std::vector<Fault>& Armed()
{
    static std::vector<Fault> faults;
    return faults;
}

// A crash point is never removed. Its skip keeps falling below zero on later calls, so it can only
// be due once, even when an operation passing `dies` survives it.
struct CrashPoint {
    const char* operation; // the table's spelling
    int skip;              // calls still to go through before the process dies
};

std::vector<CrashPoint>& Crashes()
{
    static std::vector<CrashPoint> crashes;
    return crashes;
}

// Counts the call against every crash point of the operation: true when one is due.
bool CrashDue(const char* operation)
{
    // Every matching crash point is decremented, even after one is due, so all of them count every
    // call. For example, skip 2 is due on the third call.
    bool due = false;
    for (CrashPoint& c : Crashes()) {
        if (strcmp(c.operation, operation) != 0) continue;
        if (c.skip == 0) due = true;
        --c.skip;
    }
    return due;
}

} // namespace

// Returns the table's own pointer rather than `name`.
const char* FaultOperation(const char* name)
{
    for (const auto& op : kOperations)
        if (strcasecmp(op.name, name) == 0) return op.name;
    return nullptr;
}

std::string FaultOperationList()
{
    std::string list;
    // A separator goes before every name but the first, as in "DirectDrawCreateEx,
    // SetCooperativeLevel, ...".
    for (const auto& op : kOperations) list += (list.empty() ? "" : ", ") + std::string(op.name);
    return list;
}

std::string FaultCodeProblem(const char* operation, int32_t code)
{
    // Room for "0x", eight hex digits of the unsigned 32-bit code, and the terminator.
    char hex[16];
    snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(code));
    for (const auto& op : kOperations) {
        if (strcasecmp(op.name, operation) != 0) continue;
        // An HRESULT failure has its top bit set, which makes it a negative int32_t, so 0 and
        // every positive code are refused.
        if (op.kind == FaultKind::HResult && code >= 0)
            return std::string(hex) + " is a success code; " + op.name
                   + " fails with an HRESULT whose top bit is set, e.g. 0x80004005";
        // Going through Win32ErrorOf, 0x80070000 (an HRESULT wrapping error 0) is refused just as
        // 0 is.
        if (op.kind == FaultKind::Win32Error && Win32ErrorOf(code) == 0)
            return std::string(hex) + " is ERROR_SUCCESS; " + op.name + " fails with a Win32 error code, e.g. 5";
        // An empty result means the code may be injected.
        return {};
    }
    // Reached only when no table name matches, ignoring case.
    return "no operation " + std::string(operation) + " can fail";
}

uint32_t Win32ErrorOf(int32_t code)
{
    const uint32_t value = static_cast<uint32_t>(code);
    // For example, 0x80070005 gives 5, while 0x80004005 has another upper half and comes back
    // unchanged.
    if ((value & 0xFFFF0000u) == 0x80070000u) return value & 0xFFFFu;
    return value;
}

bool ArmFault(const char* operation, int32_t code, int count, int skip)
{
    const char* name = FaultOperation(operation);
    // Every check runs before anything is stored, so a refused call leaves the lists as they were.
    if (!name || !FaultCodeProblem(name, code).empty() || count < 0 || skip < 0) return false;
    // A count of zero passes the checks but arms nothing. `name` is the table's pointer, which
    // FaultDue matches with strcmp.
    if (count > 0) Armed().push_back({name, code, skip, count});
    return true;
}

void ClearFaults()
{
    Armed().clear();
    // Crash points are forgotten along with faults.
    Crashes().clear();
}

bool ArmCrash(const char* operation, int skip)
{
    const char* name = FaultOperation(operation);
    // A crash point carries no code, so only the name and skip are checked.
    if (!name || skip < 0) return false;
    Crashes().push_back({name, skip});
    return true;
}

void Crash()
{
    // The process signals itself, so no handler, atexit function or destructor runs.
    kill(getpid(), SIGKILL);
    _exit(137); // not reached: SIGKILL cannot be caught
}

bool FaultDue(const char* operation, int32_t* code, bool* dies)
{
    // A due crash is checked first. When it is due, the function returns before the armed faults
    // of the operation count this call.
    if (CrashDue(operation)) {
        if (!dies) Crash();
        *dies = true;
        return false;
    }
    auto& faults = Armed();
    Fault* due = nullptr;
    // Each matching fault still skipping counts the call. A fault whose skip is used up does not,
    // and only the first such fault fires.
    for (Fault& f : faults) {
        if (strcmp(f.operation, operation) != 0) continue;
        if (f.skip > 0)
            --f.skip;
        else if (!due)
            due = &f;
    }
    if (!due) return false;
    *code = due->code;
    // The index is taken from the pointer's distance to data(), and `due` is not used after the
    // erase. With count 2, two calls fail, then the fault is gone.
    if (--due->remaining == 0) faults.erase(faults.begin() + (due - faults.data()));
    return true;
}

} // namespace w32
