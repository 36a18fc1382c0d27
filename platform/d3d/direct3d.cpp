// direct3d.cpp -- IDirect3D7 of the layer: z-buffer formats and device creation
//
// Implemented:
//   EnumZBufferFormats  for the HAL, TnL HAL, RGB, MMX and reference devices,
//                       in this order: 16-bit with a stencil bit (15 z + 1
//                       stencil), pure 16-bit, 24-bit, 32-bit. Only the 16-bit
//                       ones can be created (CreateSurface refuses deeper z).
//   CreateDevice        checks the device type and the render target, then
//                       hands over to the software device (device_factory.h).
//   QueryInterface      IID_IDirect3D7, IID_IDirectDraw7 (the owner).
// There is one IDirect3D7 per DirectDraw object; it holds a reference on it.
// DirectDraw asks for it through ddraw/direct3d_entry.h, the way the system's
// DirectDraw loads its Direct3D, so the surfaces stay below the devices.
#include "d3d/direct3d.h"

#include "common/faults.h"
#include "d3d/device_factory.h"
#include "ddraw/direct3d_entry.h"
#include "ddraw/direct_draw.h"
#include "ddraw/surface.h"

namespace w32::d3d {
namespace {

bool KnownDevice(REFCLSID id)
{
    return id == IID_IDirect3DHALDevice || id == IID_IDirect3DTnLHalDevice || id == IID_IDirect3DRGBDevice
           || id == IID_IDirect3DMMXDevice || id == IID_IDirect3DRefDevice;
}

DDPIXELFORMAT ZFormat(DWORD flags, DWORD depth, DWORD zMask, DWORD stencilDepth, DWORD stencilMask)
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = flags;
    f.dwZBufferBitDepth = depth;
    f.dwStencilBitDepth = stencilDepth;
    f.dwZBitMask = zMask;
    f.dwStencilBitMask = stencilMask;
    return f;
}

} // namespace

Direct3D::Direct3D(ddraw::DirectDraw* owner) : owner_(owner)
{
    owner_->AddRef();
}

Direct3D::~Direct3D()
{
    owner_->Direct3DGone();
    owner_->Release();
}

HRESULT Direct3D::QueryInterface(REFIID riid, LPVOID* ppvObj)
{
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IDirect3D7 || riid == IID_IUnknown) {
        AddRef();
        *ppvObj = static_cast<IDirect3D7*>(this);
        return S_OK;
    }
    if (riid == IID_IDirectDraw7) return owner_->QueryInterface(riid, ppvObj);
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG Direct3D::AddRef()
{
    return ++refs_;
}

ULONG Direct3D::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT Direct3D::EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                                     LPVOID lpContext)
{
    HRESULT hr;
    if (FaultDue("EnumZBufferFormats", &hr)) return hr;
    if (!lpEnumCallback || !KnownDevice(riidDevice)) return DDERR_INVALIDPARAMS;
    // The stencil format comes first so that a search for a pure 16-bit format
    // has to look at its flags, not only at the depth.
    const DDPIXELFORMAT formats[] = {
        ZFormat(DDPF_ZBUFFER | DDPF_STENCILBUFFER, 16, 0xFFFE, 1, 0x0001),
        ZFormat(DDPF_ZBUFFER, 16, 0xFFFF, 0, 0),
        ZFormat(DDPF_ZBUFFER, 24, 0xFFFFFF, 0, 0),
        ZFormat(DDPF_ZBUFFER, 32, 0xFFFFFFFF, 0, 0),
    };
    for (const DDPIXELFORMAT& f : formats) {
        DDPIXELFORMAT offered = f; // the callback may scribble on it
        if (lpEnumCallback(&offered, lpContext) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 lpDDS, LPDIRECT3DDEVICE7* lplpD3DDevice)
{
    HRESULT hr;
    if (FaultDue("CreateDevice", &hr)) return hr;
    if (!lplpD3DDevice || !lpDDS) return DDERR_INVALIDPARAMS;
    if (!KnownDevice(rclsid)) return D3DERR_INVALID_DEVICE;
    ddraw::Surface* target = ddraw::Surface::FromInterface(lpDDS);
    if (!target) return DDERR_INVALIDPARAMS;
    if (target->lost()) return DDERR_SURFACELOST;
    if (!(target->caps() & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    return W32CreateDevice(rclsid, lpDDS, lplpD3DDevice);
}

} // namespace w32::d3d

IDirect3D7* w32::ddraw::NewDirect3D(DirectDraw* owner)
{
    return new d3d::Direct3D(owner);
}
