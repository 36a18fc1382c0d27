// direct_draw.h -- IDirectDraw7 of the layer
#pragma once

#include <d3d.h>
#include <ddraw.h>

#include <cstdint>

namespace w32::ddraw {

class DirectDraw final : public IDirectDraw7 {
public:
    DirectDraw();
    ~DirectDraw() override;

    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper, IUnknown* pUnkOuter) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 lpDDSurfaceDesc2, LPDIRECTDRAWSURFACE7* lplpDDSurface,
                          IUnknown* pUnkOuter) override;
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate, DWORD dwFlags) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT RestoreAllSurfaces() override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 lpDDSurfaceDesc2) override;

    // The IDirect3D7 of this object forgets itself here when it goes.
    void Direct3DGone() { direct3d_ = nullptr; }

private:
    bool Exclusive() const;

    ULONG refs_ = 1;
    uint64_t serial_;
    DWORD cooperativeLevel_ = 0;     // 0: SetCooperativeLevel not called yet
    IDirect3D7* direct3d_ = nullptr; // not a reference: it holds one on this object
};

} // namespace w32::ddraw
