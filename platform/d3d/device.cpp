// device.cpp -- IDirect3DDevice7 methods: validate, store, draw
//
// Implemented features:
//   BeginScene / EndScene (nesting and drawing outside a scene are errors);
//   Clear of target and depth, whole viewport or rectangles clipped to it;
//   Set/GetTransform (world, view, projection), Set/GetViewport,
//   Set/GetMaterial, Set/GetLight (point, spot, directional; indices 0..31),
//   LightEnable / GetLightEnable (at most 8 lights light at once);
//   Set/GetRenderState for every state below 256; the picture follows ZENABLE,
//   ZWRITEENABLE, ZFUNC, FILLMODE, SHADEMODE (flat, Gouraud), CULLMODE,
//   ALPHABLENDENABLE, SRCBLEND, DESTBLEND, DITHERENABLE, FOGENABLE, FOGCOLOR,
//   FOGVERTEXMODE, FOGSTART, FOGEND, FOGDENSITY, RANGEFOGENABLE, LIGHTING,
//   AMBIENT, COLORVERTEX, NORMALIZENORMALS and the material sources;
//   DrawPrimitive / DrawIndexedPrimitive for every primitive type and any
//   flexible vertex format with an untransformed position.
// Not implemented (reported once on standard error, drawn without it):
//   textures, specular highlights, alpha test, stencil, W-buffering, pixel fog
//   (table fog is computed per vertex), anti-aliasing, z-bias, user clip planes,
//   vertex blending. Pre-transformed vertices (XYZRHW) answer
//   D3DERR_INVALIDVERTEXTYPE. LASTPIXEL is ignored: lines always include both ends.
#include "d3d/device.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <cmath>

#include <w32_layer.h>

#include "common/faults.h"
#include "common/rgb565.h"
#include "common/say_once.h"
#include "ddraw/surface_memory.h"
#include "d3d/clear.h"
#include "d3d/vertex_stage.h"

namespace w32::d3d {
namespace {

std::atomic<int> probeSlot{-1};

// Once per state, whatever values follow.
void ReportUnsupported(DWORD type, DWORD value)
{
    SayOnce("render state " + std::to_string(type), "d3d render state " + std::to_string(type) + " = "
                                                        + std::to_string(value)
                                                        + " is not implemented; drawing without it");
}

D3DMATRIX* TransformSlot(DeviceState& s, D3DTRANSFORMSTATETYPE type)
{
    switch (type) {
    case D3DTRANSFORMSTATE_WORLD: return &s.world;
    case D3DTRANSFORMSTATE_VIEW: return &s.view;
    case D3DTRANSFORMSTATE_PROJECTION: return &s.projection;
    default: return nullptr;
    }
}

} // namespace

void ProbeAttribute(int attribute)
{
    probeSlot.store(attribute >= 0 && attribute < kAttributeCount ? attribute : -1, std::memory_order_relaxed);
}

Device::Device(IDirectDrawSurface7* renderTarget) : surface_(renderTarget)
{
    surface_->AddRef();
    SurfaceMemory m{};
    ddraw::GetSurfaceMemory(surface_, &m);
    SetDefaultState(&state_, m.width, m.height, ddraw::GetAttachedZBuffer(surface_) != nullptr);
}

Device::Device(const RenderTarget& memory) : memory_(memory)
{
    SetDefaultState(&state_, memory.width, memory.height, memory.depth != nullptr);
}

Device::~Device()
{
    if (surface_) {
        Finish();
        surface_->Release();
    }
}

HRESULT Device::QueryInterface(REFIID, LPVOID* object)
{
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef()
{
    return ++refs_;
}

ULONG Device::Release()
{
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The memory to draw into now: a surface's memory can move when it is restored.
HRESULT Device::AcquireTarget(RenderTarget* t)
{
    if (!surface_) {
        *t = memory_;
        return D3D_OK;
    }
    SurfaceMemory m;
    // A held-back fill of the target stays so until this device writes
    // (WriteTarget) or covers it with a kept frame (EndFrame).
    if (ddraw::IsSurfaceLost(surface_) || !ddraw::GetSurfaceMemory(surface_, &m, this, true)) return DDERR_SURFACELOST;
    t->color = m.pixels;
    t->pitch = m.pitch;
    t->width = m.width;
    t->height = m.height;
    t->depth = nullptr;
    t->depthPitch = 0;
    if (IDirectDrawSurface7* z = ddraw::GetAttachedZBuffer(surface_)) {
        if (z != zSeen_ || ddraw::SurfaceWrites(z) != zWritesSeen_) zHoldsKept_ = false; // someone else wrote it
        SurfaceMemory zm;
        if (ddraw::IsSurfaceLost(z) || !ddraw::GetSurfaceMemory(z, &zm, this)) return DDERR_SURFACELOST;
        zSeen_ = z;
        zWritesSeen_ = ddraw::SurfaceWrites(z);
        t->depth = zm.pixels;
        t->depthPitch = zm.pitch;
        t->width = std::min(t->width, zm.width);
        t->height = std::min(t->height, zm.height);
    }
    return D3D_OK;
}

// Resolving is a function of the settings' bytes, the target's size, the
// family and the probe: done again only when one of them changed.
void Device::Resolve(const DeviceState& state, SpanPath path, int probe, const RenderTarget& t)
{
    bool depth = t.depth != nullptr;
    if (resolvedValid_ && t.width == resolvedWidth_ && t.height == resolvedHeight_ && depth == resolvedDepth_
        && path == resolvedPath_ && probe == resolved_.pixel.probe && memcmp(&state, &resolvedFrom_, sizeof state) == 0)
        return;
    ResolveState(state, t.width, t.height, depth, &resolved_);
    resolved_.pixel.probe = probe;
    routines_ = SelectRoutines(resolved_.pixel, path);
    resolvedFrom_ = state;
    resolvedWidth_ = t.width;
    resolvedHeight_ = t.height;
    resolvedDepth_ = depth;
    resolvedPath_ = path;
    resolvedValid_ = true;
}

HRESULT Device::BeginScene()
{
    HRESULT fault;
    if (FaultDue("BeginScene", &fault)) return fault;
    if (inScene_) return D3DERR_SCENE_IN_SCENE;
    if (surface_ && ddraw::IsSurfaceLost(surface_)) return DDERR_SURFACELOST;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    HRESULT fault;
    if (FaultDue("EndScene", &fault)) {
        inScene_ = false;
        EndFrame();
        return fault;
    }
    if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
    inScene_ = false;
    EndFrame();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD)
{
    if (flags == 0 || (flags & ~(DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return DDERR_INVALIDPARAMS;
    if (count > 0 && !rects) return DDERR_INVALIDPARAMS;
    if (flags & D3DCLEAR_STENCIL) return DDERR_INVALIDPARAMS; // no stencil buffer exists
    RenderTarget t;
    if (HRESULT hr = AcquireTarget(&t); hr != D3D_OK) return hr;
    if ((flags & D3DCLEAR_ZBUFFER) && !t.depth) return D3DERR_ZBUFFER_NOTPRESENT;
    if (std::isnan(z)) return DDERR_INVALIDPARAMS;

    if (!Recording()) {
        ExecuteClear(state_.viewport, flags, color, z, rects, count, t);
        return D3D_OK;
    }
    RecordedCall& call = CallNow(RecordedCall::kClear, t);
    call.flags = flags;
    call.color = color;
    call.z = z;
    call.rects.assign(rects, rects + count);
    Submit(call, t);
    return D3D_OK;
}

void Device::ExecuteClear(const D3DVIEWPORT7& vp, DWORD flags, D3DCOLOR color, float z, const D3DRECT* rects,
                          DWORD count, const RenderTarget& t)
{
    WriteTarget();
    zHoldsKept_ = false;
    int vl = (int)std::min<DWORD>(vp.dwX, (DWORD)t.width), vt = (int)std::min<DWORD>(vp.dwY, (DWORD)t.height);
    int vr = (int)std::min<int64_t>((int64_t)vp.dwX + vp.dwWidth, t.width);
    int vb = (int)std::min<int64_t>((int64_t)vp.dwY + vp.dwHeight, t.height);
    uint16_t pixel = D3DColorTo565(color);
    uint16_t depth = (uint16_t)std::lround(std::clamp(z, 0.0f, 1.0f) * 65535.0f);
    bool target = flags & D3DCLEAR_TARGET, zb = flags & D3DCLEAR_ZBUFFER;
    if (count == 0) {
        ClearRect(t, vl, vt, vr, vb, target, pixel, zb, depth);
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT& r = rects[i];
        ClearRect(t, std::max<LONG>(r.x1, vl), std::max<LONG>(r.y1, vt), std::min<LONG>(r.x2, vr),
                  std::min<LONG>(r.y2, vb), target, pixel, zb, depth);
    }
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix)
{
    D3DMATRIX* slot = TransformSlot(state_, type);
    if (!slot || !matrix) return DDERR_INVALIDPARAMS;
    *slot = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix)
{
    D3DMATRIX* slot = TransformSlot(state_, type);
    if (!slot || !matrix) return DDERR_INVALIDPARAMS;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device::SetViewport(LPD3DVIEWPORT7 v)
{
    if (!v) return DDERR_INVALIDPARAMS;
    if (v->dwWidth == 0 || v->dwHeight == 0) return DDERR_INVALIDPARAMS;
    if (!(v->dvMinZ >= 0.0f && v->dvMinZ <= 1.0f && v->dvMaxZ >= 0.0f && v->dvMaxZ <= 1.0f)) return DDERR_INVALIDPARAMS;
    RenderTarget t;
    if (AcquireTarget(&t) == D3D_OK
        && ((uint64_t)v->dwX + v->dwWidth > (uint64_t)t.width || (uint64_t)v->dwY + v->dwHeight > (uint64_t)t.height))
        return DDERR_INVALIDPARAMS; // the viewport must lie inside the render target
    state_.viewport = *v;
    return D3D_OK;
}

HRESULT Device::GetViewport(LPD3DVIEWPORT7 v)
{
    if (!v) return DDERR_INVALIDPARAMS;
    *v = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(LPD3DMATERIAL7 m)
{
    if (!m) return DDERR_INVALIDPARAMS;
    state_.material = *m;
    return D3D_OK;
}

HRESULT Device::GetMaterial(LPD3DMATERIAL7 m)
{
    if (!m) return DDERR_INVALIDPARAMS;
    *m = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, LPD3DLIGHT7 l)
{
    if (!l || index >= (DWORD)kMaxLights) return DDERR_INVALIDPARAMS;
    if (l->dltType != D3DLIGHT_POINT && l->dltType != D3DLIGHT_SPOT && l->dltType != D3DLIGHT_DIRECTIONAL)
        return DDERR_INVALIDPARAMS;
    if (l->dltType != D3DLIGHT_DIRECTIONAL && !(l->dvRange >= 0.0f)) return DDERR_INVALIDPARAMS;
    if (l->dvAttenuation0 < 0 || l->dvAttenuation1 < 0 || l->dvAttenuation2 < 0) return DDERR_INVALIDPARAMS;
    state_.lights[index].light = *l;
    state_.lights[index].defined = true;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, LPD3DLIGHT7 l)
{
    if (!l || index >= (DWORD)kMaxLights || !state_.lights[index].defined) return DDERR_INVALIDPARAMS;
    *l = state_.lights[index].light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (index >= (DWORD)kMaxLights) return DDERR_INVALIDPARAMS;
    LightSlot& slot = state_.lights[index];
    if (!slot.defined) {
        slot.light = DefaultLight();
        slot.defined = true;
    }
    slot.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= (DWORD)kMaxLights || !state_.lights[index].defined) return DDERR_INVALIDPARAMS;
    *enable = state_.lights[index].enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE type, DWORD value)
{
    if ((DWORD)type >= (DWORD)kRenderStateCount || type == 0) return DDERR_INVALIDPARAMS;
    if (!RenderStateValueValid(type, value)) return DDERR_INVALIDPARAMS;
    if (RenderStateUnsupported(type, value)) ReportUnsupported(type, value);
    state_.renderState[type] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE type, LPDWORD value)
{
    if ((DWORD)type >= (DWORD)kRenderStateCount || type == 0 || !value) return DDERR_INVALIDPARAMS;
    *value = state_.renderState[type];
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, DWORD)
{
    return Draw(type, fvf, vertices, vertexCount, nullptr, vertexCount);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                                     LPWORD indices, DWORD indexCount, DWORD)
{
    if (!indices && indexCount > 0) return DDERR_INVALIDPARAMS;
    return Draw(type, fvf, vertices, vertexCount, indices, indexCount);
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, const WORD* indices,
                     DWORD count)
{
    if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
    VertexFormat format;
    if (!ParseVertexFormat(fvf, &format)) return D3DERR_INVALIDVERTEXTYPE;
    if (!vertices || vertexCount == 0 || vertexCount > 0xFFFF) return DDERR_INVALIDPARAMS;
    int primitives = PrimitiveCount(type, count);
    if (primitives < 0) return DDERR_INVALIDPARAMS;
    if (indices) // an index past the vertices would read outside the caller's array
        for (DWORD i = 0; i < count; ++i)
            if (indices[i] >= vertexCount) return DDERR_INVALIDPARAMS;

    RenderTarget t;
    if (HRESULT hr = AcquireTarget(&t); hr != D3D_OK) return hr;
    if (!Recording()) {
        ExecuteDraw(state_, RequestedSpanPath(), probeSlot.load(std::memory_order_relaxed), type, format,
                    (const uint8_t*)vertices, vertexCount, indices, count, t);
        return D3D_OK;
    }
    RecordedCall& call = CallNow(RecordedCall::kDraw, t);
    call.type = type;
    call.fvf = fvf;
    call.vertexCount = vertexCount;
    call.count = count;
    call.indexed = indices != nullptr;
    const uint8_t* bytes = (const uint8_t*)vertices;
    call.vertices.assign(bytes, bytes + (size_t)vertexCount * format.stride);
    call.indices.assign(indices, indices + (indices ? count : 0));
    Submit(call, t);
    return D3D_OK;
}

void Device::ExecuteDraw(const DeviceState& state, SpanPath path, int probe, D3DPRIMITIVETYPE type,
                         const VertexFormat& format, const uint8_t* vertices, DWORD vertexCount, const WORD* indices,
                         DWORD count, const RenderTarget& t)
{
    WriteTarget();
    zHoldsKept_ = false;
    Resolve(state, path, probe, t);
    const ViewportState& vp = resolved_.viewport;
    if (vp.clipLeft >= vp.clipRight || vp.clipTop >= vp.clipBottom) return;

    scratch_.clip.resize(vertexCount);
    scratch_.screen.resize(vertexCount);
    ProcessVertices(resolved_.vertex, format, vertices, (int)vertexCount, scratch_.clip.data());
    for (DWORD i = 0; i < vertexCount; ++i)
        if (!scratch_.clip[i].clip) scratch_.screen[i] = ToScreen(scratch_.clip[i], vp);

    RasterContext ctx{t, &resolved_.viewport, &resolved_.pixel, routines_};
    AssemblePrimitives(ctx, resolved_, type, scratch_, indices, PrimitiveCount(type, count));
}

// The call as it comes, in a record whose buffers stay from call to call: an
// idle frame allocates nothing.
RecordedCall& Device::CallNow(RecordedCall::Kind kind, const RenderTarget& t)
{
    RecordedCall& call = incoming_;
    call.rects.clear();
    call.vertices.clear();
    call.indices.clear();
    call.kind = kind;
    call.state = state_;
    call.path = RequestedSpanPath();
    call.probe = probeSlot.load(std::memory_order_relaxed);
    call.width = t.width;
    call.height = t.height;
    call.depth = t.depth != nullptr;
    return call;
}

void Device::Execute(const RecordedCall& c, const RenderTarget& t)
{
    if (c.kind == RecordedCall::kClear) {
        ExecuteClear(c.state.viewport, c.flags, c.color, c.z, c.rects.data(), (DWORD)c.rects.size(), t);
        return;
    }
    VertexFormat format;
    ParseVertexFormat(c.fvf, &format); // checked when the call came
    ExecuteDraw(c.state, c.path, c.probe, c.type, format, c.vertices.data(), c.vertexCount,
                c.indexed ? c.indices.data() : nullptr, c.count, t);
}

// Only a device over a surface holds calls back: the surface tells it when
// someone else is about to look. Memory the caller owns could be read any time.
bool Device::Recording()
{
    if (surface_ && FrameReuseEnabled()) return true;
    Finish(); // a switch turned off while calls were held back
    return false;
}

// A call that matches the last frame's next one is held back; the first that
// does not draws what was held back, and itself.
void Device::Submit(const RecordedCall& call, const RenderTarget& t)
{
    if (matching_ && next_ < calls_.size() && SameCall(calls_[next_], call)) {
        ++next_;
        ++held_;
        MarkPending(true);
        return;
    }
    Finish();
    calls_.push_back(call);
    ++next_;
    Execute(calls_.back(), t);
}

void Device::MarkPending(bool pending)
{
    IDirectDrawSurface7* z = ddraw::GetAttachedZBuffer(surface_);
    if (pending) {
        ddraw::SetPendingWork(surface_, this);
        if (z) ddraw::SetPendingWork(z, this);
    } else {
        ddraw::ClearPendingWork(surface_, this);
        if (z) ddraw::ClearPendingWork(z, this);
    }
}

// The frame parts from the record here: what was held back is drawn, the
// record ends with this frame's calls so far, and the kept result is void.
void Device::Finish()
{
    if (!surface_) return;
    if (held_ > 0) {
        MarkPending(false);
        RenderTarget t;
        if (AcquireTarget(&t) == D3D_OK)
            for (size_t i = next_ - held_; i < next_; ++i) Execute(calls_[i], t);
        held_ = 0;
    }
    if (matching_) {
        calls_.resize(next_);
        kept_.Forget();
        matching_ = false;
    }
}

// A frame that matched the whole record gives back the kept result, or is
// drawn and its result kept when the result cannot depend on the target's
// earlier contents; the next frame is compared with this one.
void Device::EndFrame()
{
    if (!surface_) return;
    const bool whole = matching_ && next_ == calls_.size() && next_ > 0; // so all are held back
    RenderTarget t;
    if (whole && (kept_.valid() || ResultIndependentOfTarget(calls_)) && AcquireTarget(&t) == D3D_OK) {
        MarkPending(false);
        held_ = 0;
        if (kept_.valid()) {
            // Only the rows written since the kept result was last in place.
            ddraw::DropFill(surface_, kept_.Rect());
            ddraw::RowsWrittenSince(surface_, keptClock_, &restoreRows_);
            kept_.Restore(t, !zHoldsKept_, &restoreRows_);
            ddraw::MarkRowsWritten(surface_, restoreRows_);
            keptClock_ = ddraw::RowClock(surface_);
            CountFrameGivenBack();
        } else {
            for (const RecordedCall& call : calls_) Execute(call, t);
            kept_.Keep(t, calls_.front().state.viewport);
            keptClock_ = ddraw::RowClock(surface_);
        }
        zHoldsKept_ = true;
    } else {
        Finish();
        kept_.Forget();
    }
    next_ = 0;
    matching_ = true;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE7* target)
{
    if (!target) return DDERR_INVALIDPARAMS;
    *target = surface_;
    if (!surface_) return DDERR_NOTFOUND;
    surface_->AddRef();
    return D3D_OK;
}

HRESULT CreateMemoryDevice(const RenderTarget& target, IDirect3DDevice7** device)
{
    if (!device) return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (!target.color || target.width <= 0 || target.height <= 0 || target.pitch < target.width
        || (target.depth && target.depthPitch < target.width))
        return DDERR_INVALIDPARAMS;
    *device = new Device(target);
    return D3D_OK;
}

} // namespace w32::d3d

HRESULT W32CreateDevice(REFCLSID, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** device)
{
    if (!device) return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (!renderTarget) return DDERR_INVALIDPARAMS;
    w32::SurfaceMemory m;
    if (w32::ddraw::IsSurfaceLost(renderTarget)) return DDERR_SURFACELOST;
    if (!w32::ddraw::GetSurfaceMemory(renderTarget, &m)) return DDERR_INVALIDOBJECT;
    // A bad W32_RASTER or W32_FRAME_REUSE stops the program here, before its first frame.
    (void)w32::d3d::RequestedSpanPath();
    (void)w32::d3d::FrameReuseEnabled();
    *device = new w32::d3d::Device(renderTarget);
    return D3D_OK;
}
