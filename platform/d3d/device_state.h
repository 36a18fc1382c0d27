// device_state.h -- every fixed-function setting of a device, as the application set it
//
// The COM methods validate and store here; nothing in this struct is derived.
// The pipeline never reads it directly: ResolveState turns it into the values
// the stages use (resolved_state.h).
#pragma once

#include <d3d.h>

namespace w32::d3d {

constexpr int kRenderStateCount = 256; // D3DRENDERSTATETYPE values the device stores
constexpr int kMaxLights = 32;         // light indices 0..31
constexpr int kMaxActiveLights = 8;    // lights that take part in lighting at once

struct LightSlot {
    D3DLIGHT7 light;
    bool defined; // SetLight (or LightEnable, which defines a default light) was called
    bool enabled;
};

// Defaults are those of a fresh Direct3D 7 device: identity transforms, the
// viewport over the whole target with depth 0..1, a zero material, no lights,
// and the render states of DefaultRenderState.
struct DeviceState {
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DVIEWPORT7 viewport;
    D3DMATERIAL7 material;
    DWORD renderState[kRenderStateCount];
    LightSlot lights[kMaxLights];
};

void SetDefaultState(DeviceState* state, int targetWidth, int targetHeight, bool zbufferAttached);

// The light LightEnable defines for an index SetLight never saw: white,
// directional, pointing along +z.
D3DLIGHT7 DefaultLight();

// Whether `value` is acceptable for `type`; states the device does not
// interpret accept anything.
bool RenderStateValueValid(DWORD type, DWORD value);

// Whether a render state value changes the picture in a way this device does
// not implement (such calls are reported once on standard error).
bool RenderStateUnsupported(DWORD type, DWORD value);

inline float FloatFromBits(DWORD bits)
{
    float f;
    __builtin_memcpy(&f, &bits, sizeof f);
    return f;
}

inline DWORD BitsFromFloat(float f)
{
    DWORD bits;
    __builtin_memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace w32::d3d
