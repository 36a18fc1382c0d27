// faults.h -- fault injection by operation name
//
// The headless host's script (`fail OPERATION CODE [N] [skip K]`) and the tests
// arm a fault; the layer's operation asks at its start whether it is to fail.
// Only the operations in faults.cpp's table can fail: each of them calls
// FaultDue with its own name, and a fault armed for any other name would never
// fire, so it is refused.
#pragma once

#include <stdint.h>

#include <string>

namespace w32 {

// What an operation reports when it fails: the COM methods of DirectDraw and
// Direct3D return an HRESULT; CreateWindowExA and CreateFileA return nothing
// useful and set the thread's last error to a Win32 error code.
enum class FaultKind { HResult, Win32Error };

// The layer's spelling of `name` (compared without regard to case), or null
// when the layer has no operation of that name that can fail.
const char* FaultOperation(const char* name);

// The operations that can fail, comma-separated, for messages.
std::string FaultOperationList();

// Why `code` cannot be injected into `operation` (a known name), or empty when
// it can: a success code would let the operation return success without doing
// its work, and the caller would go on with objects it never got.
std::string FaultCodeProblem(const char* operation, int32_t code);

// The Win32 error an injected code stands for: an HRESULT 0x8007xxxx made
// from a Win32 error gives xxxx back; any other value is the error itself.
uint32_t Win32ErrorOf(int32_t code);

// After the next `skip` calls of `operation` (which go through), the `count`
// calls that follow fail with `code`. Returns false, arming nothing, when the
// operation is unknown, the code is a success or count or skip is negative.
bool ArmFault(const char* operation, int32_t code, int count, int skip = 0);

// Forget every armed fault and crash.
void ClearFaults();

// Called by an operation on entry: true (and *code set) when it must fail now.
// Every armed fault of the operation counts the call; the oldest fault whose
// skip is used up is the one that fires. When the process is to be killed in
// this call (ArmCrash), it dies here; an operation that dies in a way of its
// own passes `dies`, which is then set instead (and false returned).
bool FaultDue(const char* operation, int32_t* code, bool* dies = nullptr);

// After the next `skip` calls of `operation` (which go through), the call that
// follows kills the process with SIGKILL as it begins, as a power cut or
// `kill -9` would stop it there: nothing is flushed, closed or removed.
// WriteFile writes the first half of its buffer before it dies, as a write
// cut off in the middle. False, arming nothing, for an unknown operation or a
// negative skip.
bool ArmCrash(const char* operation, int skip = 0);

// Ends the process at once with SIGKILL.
[[noreturn]] void Crash();

} // namespace w32
