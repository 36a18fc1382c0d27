// guids.cpp -- the interface and device identifiers of DirectDraw 7 and Direct3D 7
//
// The values are the layer's own; only their distinctness matters here.
#include <d3d.h>

namespace {
constexpr GUID MakeId(DWORD n)
{
    return GUID{0x51a7e000u + n, 0x7d07, 0x4c1e, {0x9a, 0x31, 0x00, 0x00, 0x77, 0x32, 0x0d, (BYTE)n}};
}
} // namespace

extern "C" {
const IID IID_IUnknown = MakeId(0);
const IID IID_IDirectDraw7 = MakeId(1);
const IID IID_IDirectDrawSurface7 = MakeId(2);
const IID IID_IDirectDrawClipper = MakeId(3);
const IID IID_IDirect3D7 = MakeId(4);
const IID IID_IDirect3DRampDevice = MakeId(5);
const IID IID_IDirect3DRGBDevice = MakeId(6);
const IID IID_IDirect3DHALDevice = MakeId(7);
const IID IID_IDirect3DMMXDevice = MakeId(8);
const IID IID_IDirect3DRefDevice = MakeId(9);
const IID IID_IDirect3DNullDevice = MakeId(10);
const IID IID_IDirect3DTnLHalDevice = MakeId(11);
}
