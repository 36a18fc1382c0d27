// faults.h -- fault injection by operation name
//
// The headless host's script (`fail OPERATION HRESULT [N]`) and the tests arm a
// fault; the layer's operation asks at its start whether it is to fail.
// Operation names are the API's: DirectDrawCreateEx, SetCooperativeLevel,
// SetDisplayMode, CreateSurface, CreateClipper, QueryInterface,
// EnumZBufferFormats, AddAttachedSurface, CreateDevice, GetDC, Blt, BltFast,
// Restore, BeginScene, EndScene, CreateWindowExA, CreateFileA.
#pragma once

#include <stdint.h>

namespace w32 {

// The next `count` calls of `operation` fail with `result`.
void ArmFault(const char* operation, int32_t result, int count);

// Forget every armed fault.
void ClearFaults();

// Called by an operation on entry: true (and *result set) when it must fail now.
bool FaultDue(const char* operation, int32_t* result);

} // namespace w32
