// device.h -- the layer's IDirect3DDevice7: a software fixed-function pipeline
#pragma once

#include <d3d.h>

#include "d3d/device_state.h"
#include "d3d/frame_reuse.h"
#include "d3d/primitive_assembly.h"
#include "d3d/raster_family.h"
#include "d3d/render_target.h"
#include "d3d/resolved_state.h"
#include "d3d/vertex_stage.h"
#include "ddraw/surface_memory.h"

namespace w32::d3d {

class Device final : public IDirect3DDevice7, private ddraw::PendingWork {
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
    // Before the first pixel is written: a fill of the target held back by
    // the surface is written first (surface_memory.h).
    void WriteTarget()
    {
        if (surface_) ddraw::BeginWrite(surface_);
    }
    HRESULT Draw(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, const WORD* indices,
                 DWORD count);
    void Resolve(const DeviceState& state, SpanPath path, int probe, const RenderTarget& target);
    void ExecuteClear(const D3DVIEWPORT7& viewport, DWORD flags, D3DCOLOR color, float z, const D3DRECT* rects,
                      DWORD count, const RenderTarget& t);
    void ExecuteDraw(const DeviceState& state, SpanPath path, int probe, D3DPRIMITIVETYPE type,
                     const VertexFormat& format, const uint8_t* vertices, DWORD vertexCount, const WORD* indices,
                     DWORD count, const RenderTarget& t);

    // Calls recorded, held back and given back (frame_reuse.h).
    bool Recording();
    RecordedCall& CallNow(RecordedCall::Kind kind, const RenderTarget& t);
    void Submit(const RecordedCall& call, const RenderTarget& t);
    void Execute(const RecordedCall& call, const RenderTarget& t);
    // The held-back calls drawn; the rest of the frame is drawn as it comes.
    void Finish() override;
    void EndFrame();
    void MarkPending(bool pending);

    ULONG refs_ = 1;
    IDirectDrawSurface7* surface_ = nullptr;
    RenderTarget memory_;
    bool inScene_ = false;

    DeviceState state_;
    bool resolvedValid_ = false;
    DeviceState resolvedFrom_;
    int resolvedWidth_ = -1, resolvedHeight_ = -1;
    bool resolvedDepth_ = false;
    SpanPath resolvedPath_ = nullptr;
    ResolvedState resolved_;
    RasterRoutines routines_{};
    DrawScratch scratch_;

    // The calls since the last EndScene, or the last frame's where this one
    // has matched them so far; the first `held_` of them are not drawn yet.
    std::vector<RecordedCall> calls_;
    RecordedCall incoming_;
    size_t next_ = 0, held_ = 0;
    bool matching_ = true;
    KeptResult kept_;
    // The target's row clock when the kept result was last in place (kept or
    // given back): rows not written since still hold it.
    uint64_t keptClock_ = 0;
    RowMarks restoreRows_; // scratch
    // The z-buffer still holds the kept depth: nothing was drawn since, and
    // its write count is the one this device saw last (SurfaceWrites).
    bool zHoldsKept_ = false;
    IDirectDrawSurface7* zSeen_ = nullptr;
    uint64_t zWritesSeen_ = 0;
};

// Set by W32_RASTER and UseSpanPath; read when a device resolves its state.
SpanPath RequestedSpanPath();

} // namespace w32::d3d
