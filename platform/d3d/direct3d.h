// direct3d.h -- IDirect3D7 of the layer: z-buffer formats and device creation
#pragma once

#include <d3d.h>

namespace w32::ddraw {
class DirectDraw;
}

namespace w32::d3d {

class Direct3D final : public IDirect3D7 {
public:
    // Holds one reference on `owner` for its whole life.
    explicit Direct3D(ddraw::DirectDraw* owner);
    ~Direct3D() override;

    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 lpDDS, LPDIRECT3DDEVICE7* lplpD3DDevice) override;
    HRESULT EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                               LPVOID lpContext) override;

private:
    ULONG refs_ = 1;
    ddraw::DirectDraw* owner_;
};

} // namespace w32::d3d
