// device.h -- the layer's IDirect3DDevice7: a software fixed-function pipeline
#pragma once

#include <d3d.h>

#include "d3d/device_state.h"
#include "d3d/primitive_assembly.h"
#include "d3d/render_target.h"
#include "d3d/resolved_state.h"

namespace w32::d3d {

class Device final : public IDirect3DDevice7 {
public:
    // Over a DirectDraw surface (AddRef'd here, Released in the destructor) ...
    explicit Device(IDirectDrawSurface7* renderTarget);
    // ... or over caller-owned memory.
    explicit Device(const RenderTarget& memory);
    ~Device() override;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT SetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT GetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT SetMaterial(LPD3DMATERIAL7 material) override;
    HRESULT GetMaterial(LPD3DMATERIAL7 material) override;
    HRESULT SetLight(DWORD index, LPD3DLIGHT7 light) override;
    HRESULT GetLight(DWORD index, LPD3DLIGHT7 light) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE type, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE type, LPDWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, LPWORD indices,
                                 DWORD indexCount, DWORD flags) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* target) override;

private:
    HRESULT AcquireTarget(RenderTarget* target);
    HRESULT Draw(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, const WORD* indices,
                 DWORD count);
    void Resolve(const RenderTarget& target);

    ULONG refs_ = 1;
    IDirectDrawSurface7* surface_ = nullptr;
    RenderTarget memory_;
    bool inScene_ = false;

    DeviceState state_;
    bool dirty_ = true;
    int resolvedWidth_ = -1, resolvedHeight_ = -1;
    bool resolvedDepth_ = false;
    SpanPath resolvedPath_ = SpanPath::kBest;
    ResolvedState resolved_;
    RasterRoutines routines_{};
    DrawScratch scratch_;
};

// Set by UseScalarSpans and UseSpanPath; read when a device resolves its state.
SpanPath RequestedSpanPath();

} // namespace w32::d3d
