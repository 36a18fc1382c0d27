// surface.cpp -- IDirectDrawSurface7 of the layer: RGB565 or 16-bit z in memory
//
// Implemented:
//   Blt       DDBLT_COLORFILL (dwFillColor is the raw 16-bit pixel) on the whole
//             surface or a rectangle; copies from another surface of the layer,
//             stretched (nearest pixel) when the rectangles differ in size;
//             clipped to the clipper's window when a clipper is attached, else
//             rectangles must lie inside the surfaces (DDERR_INVALIDRECT).
//             DDBLT_WAIT / DDBLT_DONOTWAIT / DDBLT_ASYNC are accepted and mean
//             nothing: every blit finishes before the call returns.
//   BltFast   plain copies (DDBLTFAST_NOCOLORKEY, WAIT, DONOTWAIT); fails with
//             DDERR_BLTFASTCANTCLIP when a clipper is attached.
//   GetDC / ReleaseDC (one DC at a time), Lock / Unlock (one lock at a time),
//   GetSurfaceDesc, IsLost / Restore, SetClipper / GetClipper,
//   AddAttachedSurface (one z-buffer of the same size), reference counts.
//   Writes to the primary surface are shown on the host at once: the window's
//   client area in a window, the whole display in exclusive mode.
// Not implemented (DDERR_UNSUPPORTED): colour keys, raster operations, other
//   Blt effects, attaching anything but a z-buffer.
//
// Sections: pixel formats and the live list; IUnknown; AddAttachedSurface;
// showing the primary on the host; Blt and BltFast; GetDC / ReleaseDC;
// GetSurfaceDesc, Lock / Unlock; Restore; clippers.
#include "ddraw/surface.h"

#include <algorithm>
#include <cstring>

#include "common/faults.h"
#include "common/pixels.h"
#include "ddraw/clipper.h"
#include "ddraw/display_state.h"
#include "common/say_once.h"
#include "gdi/surface_dc.h"
#include "host/host.h"

namespace w32::ddraw {

DDPIXELFORMAT Rgb565Format()
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = 16;
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
    return f;
}

DDPIXELFORMAT Z16Format()
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = DDPF_ZBUFFER;
    f.dwZBufferBitDepth = 16;
    f.dwZBitMask = 0xFFFF;
    return f;
}

std::vector<Surface*>& Surface::Live()
{
    static std::vector<Surface*> live;
    return live;
}

Surface* Surface::FromInterface(IDirectDrawSurface7* p)
{
    if (!p) return nullptr;
    auto& live = Live();
    for (Surface* s : live)
        if (static_cast<IDirectDrawSurface7*>(s) == p) return s;
    return nullptr;
}

Surface::Surface(DWORD caps, int width, int height, const DDPIXELFORMAT& format, uint64_t ownerSerial)
    : caps_(caps), width_(width), height_(height), pitch_((width + 3) & ~3), format_(format), ownerSerial_(ownerSerial)
{
    static uint64_t surfaces = 0;
    id_ = ++surfaces;
    // Rows are padded to 8 bytes so that code which assumes pitch == width shows up.
    memory_.assign((size_t)pitch_ * height_, 0);
    rowWritten_.assign((size_t)height_, rowClock_);
    Live().push_back(this);
}

Surface::~Surface()
{
    FinishPendingWork();
    if (dc_) gdi::DeleteSurfaceDC(dc_);
    if (clipper_) clipper_->Release();
    if (attachedZ_) attachedZ_->Release();
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

HRESULT Surface::QueryInterface(REFIID riid, LPVOID* ppvObj)
{
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IDirectDrawSurface7 || riid == IID_IUnknown) {
        AddRef();
        *ppvObj = static_cast<IDirectDrawSurface7*>(this);
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG Surface::AddRef()
{
    return ++refs_;
}

ULONG Surface::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

SurfaceMemory Surface::Memory()
{
    return SurfaceMemory{memory_.data(), width_, height_, pitch_};
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 lpDDSAttachedSurface)
{
    HRESULT hr;
    if (FaultDue("AddAttachedSurface", &hr)) return hr;
    Surface* z = FromInterface(lpDDSAttachedSurface);
    if (!z || z == this) return DDERR_INVALIDPARAMS;
    FinishPendingWork();
    if (lost_ || z->lost_) return DDERR_SURFACELOST;
    if (!z->IsZBuffer() || IsZBuffer()) {
        SayOnce("AddAttachedSurface of anything but a z-buffer is not supported");
        return DDERR_CANNOTATTACHSURFACE;
    }
    if (attachedZ_) return DDERR_SURFACEALREADYATTACHED;
    if (z->width_ != width_ || z->height_ != height_) return DDERR_CANNOTATTACHSURFACE;
    z->AddRef();
    attachedZ_ = z;
    return DD_OK;
}

bool Surface::WindowRect(RECT* rect) const
{
    if (Display().exclusiveOwner != 0) return false;
    HWND window = clipper_ ? clipper_->window() : nullptr;
    if (!window) window = Display().window;
    if (!window) return false;
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return false;
    *rect = RECT{origin.x + client.left, origin.y + client.top, origin.x + client.right, origin.y + client.bottom};
    return true;
}

void Surface::MarkRowsWritten(LONG top, LONG bottom)
{
    top = std::max<LONG>(top, 0);
    bottom = std::min<LONG>(bottom, height_);
    if (top >= bottom) return;
    ++rowClock_;
    std::fill(rowWritten_.begin() + top, rowWritten_.begin() + bottom, rowClock_);
}

void Surface::MarkRowsWritten(const RowMarks& rows)
{
    ++rowClock_;
    for (size_t y = 0; y < rows.size() && y < rowWritten_.size(); ++y)
        if (rows[y]) rowWritten_[y] = rowClock_;
}

void Surface::CopyFrom(Surface* src, const RECT& dest, const RECT& from, const RECT& clip)
{
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const bool unstretched = src != this && dest.right - dest.left == from.right - from.left
                             && dest.bottom - dest.top == from.bottom - from.top;
    const bool again = unstretched && ChangedRowsEnabled() && lastCopy_.src == src->id_ && same(lastCopy_.dest, dest)
                       && same(lastCopy_.from, from) && same(lastCopy_.clip, clip);
    if (again) {
        // Row y came from row y + dy, which neither side has written since.
        same_.assign((size_t)height_, 0);
        const RECT r = IntersectRects(IntersectRects(dest, clip), RECT{0, 0, width_, height_});
        const LONG dy = from.top - dest.top;
        for (LONG y = r.top; y < r.bottom; ++y)
            same_[(size_t)y] =
                !RowWrittenSince((int)y, lastCopy_.clock) && !src->RowWrittenSince((int)(y + dy), lastCopy_.srcClock);
    }
    marks_.assign((size_t)height_, 0);
    CopyPixels(Memory(), dest, src->Memory(), from, clip, &marks_, again ? &same_ : nullptr);
    MarkRowsWritten(marks_);
    lastCopy_ = unstretched ? CopyRecord{src->id_, dest, from, clip, src->rowClock_, rowClock_} : CopyRecord{};
}

void Surface::PresentIfPrimary()
{
    if (!IsPrimary() || lost_) return;
    RECT r{0, 0, width_, height_};
    WindowRect(&r);
    if (IsEmptyRect(r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT bounds{0, 0, width_, height_};
    const RECT inside = IntersectRects(r, bounds);
    if (inside.left == r.left && inside.top == r.top && inside.right == r.right && inside.bottom == r.bottom) {
        // The rows written since the last present, when the host still shows
        // that present's part of the primary; else the host takes every row.
        const bool samePart = r.left == shownRect_.left && r.top == shownRect_.top && r.right == shownRect_.right
                              && r.bottom == shownRect_.bottom;
        const uint64_t since = samePart && ChangedRowsEnabled() ? shownSerial_ : 0;
        bands_.clear();
        for (LONG y = r.top; y < r.bottom; ++y) {
            if (!RowWrittenSince((int)y, shownClock_)) continue;
            const int row = (int)(y - r.top);
            if (!bands_.empty() && bands_.back().end == row)
                ++bands_.back().end;
            else
                bands_.push_back(host::RowBand{row, row + 1});
        }
        shownSerial_ = host::Current().PresentRows(memory_.data() + (size_t)r.top * pitch_ + r.left, pitch_, w, h,
                                                   bands_.data(), (int)bands_.size(), since);
        shownRect_ = r;
    } else {
        // The window reaches past the display: what lies outside shows black.
        presentScratch_.assign((size_t)w * h, 0);
        for (LONG y = inside.top; y < inside.bottom; ++y)
            std::memcpy(&presentScratch_[(size_t)(y - r.top) * w + (inside.left - r.left)],
                        &memory_[(size_t)y * pitch_ + inside.left], sizeof(uint16_t) * (inside.right - inside.left));
        host::Current().Present(presentScratch_.data(), w, w, h);
        shownSerial_ = 0;
    }
    shownClock_ = rowClock_;
}

namespace {

bool RectInside(const RECT& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

} // namespace

HRESULT Surface::Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                     LPDDBLTFX lpDDBltFx)
{
    HRESULT hr;
    if (FaultDue("Blt", &hr)) return hr;
    if (lost_) return DDERR_SURFACELOST;
    PrepareWrite();
    const DWORD known = DDBLT_COLORFILL | DDBLT_WAIT | DDBLT_DONOTWAIT | DDBLT_ASYNC;
    if (dwFlags & ~known) {
        SayOnce("Blt flags other than DDBLT_COLORFILL and the wait flags is not supported");
        return DDERR_UNSUPPORTED;
    }
    if (Busy()) return DDERR_SURFACEBUSY;

    // The destination: the whole surface, or a rectangle that must lie inside
    // it unless a clipper cuts it down to what is visible.
    RECT dest{0, 0, width_, height_};
    if (lpDestRect) dest = *lpDestRect;
    RECT clip{0, 0, width_, height_};
    if (clipper_) {
        if (!clipper_->window()) return DDERR_NOCLIPLIST;
        RECT windowRect;
        if (!WindowRect(&windowRect)) {
            // Exclusive mode: the window covers the display.
            windowRect = clip;
        }
        clip = IntersectRects(clip, windowRect);
        if (dest.left >= dest.right || dest.top >= dest.bottom) return DDERR_INVALIDRECT;
    } else if (!RectInside(dest, width_, height_)) {
        return DDERR_INVALIDRECT;
    }

    if (dwFlags & DDBLT_COLORFILL) {
        if (!lpDDBltFx || lpDDBltFx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
        const RECT whole{0, 0, width_, height_};
        const RECT filled = IntersectRects(IntersectRects(dest, clip), whole);
        if (!IsPrimary() && ChangedRowsEnabled() && filled.left == 0 && filled.top == 0 && filled.right == width_
            && filled.bottom == height_) {
            fillHeld_ = true; // written when anything next reads or writes the memory
            fillValue_ = (uint16_t)lpDDBltFx->dwFillColor;
            return DD_OK;
        }
        FillPixels(Memory(), dest, clip, (uint16_t)lpDDBltFx->dwFillColor);
        MarkRowsWritten(filled.top, filled.bottom);
        PresentIfPrimary();
        return DD_OK;
    }

    Surface* src = FromInterface(lpDDSrcSurface);
    if (!src) return DDERR_INVALIDPARAMS;
    if (src->lost_) return DDERR_SURFACELOST;
    src->FinishPendingWork();
    if (src != this && src->Busy()) return DDERR_SURFACEBUSY;
    RECT from{0, 0, src->width_, src->height_};
    if (lpSrcRect) from = *lpSrcRect;
    if (!RectInside(from, src->width_, src->height_)) return DDERR_INVALIDRECT;
    CopyFrom(src, dest, from, clip);
    PresentIfPrimary();
    return DD_OK;
}

void Surface::DropFill(const RECT& covered)
{
    if (!fillHeld_) return;
    fillHeld_ = false;
    const RECT whole{0, 0, width_, height_};
    const RECT c = IntersectRects(covered, whole);
    if (IsEmptyRect(c)) {
        FillPixels(Memory(), whole, whole, fillValue_);
        MarkRowsWritten(0, height_);
        return;
    }
    MarkRowsWritten(0, c.top);
    MarkRowsWritten(c.bottom, height_);
    if (c.left > 0 || c.right < width_) MarkRowsWritten(c.top, c.bottom);
    // The parts around the covered rectangle: above, below, left, right.
    FillPixels(Memory(), RECT{0, 0, width_, c.top}, whole, fillValue_);
    FillPixels(Memory(), RECT{0, c.bottom, width_, height_}, whole, fillValue_);
    FillPixels(Memory(), RECT{0, c.top, c.left, c.bottom}, whole, fillValue_);
    FillPixels(Memory(), RECT{c.right, c.top, width_, c.bottom}, whole, fillValue_);
}

HRESULT Surface::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwTrans)
{
    HRESULT hr;
    if (FaultDue("BltFast", &hr)) return hr;
    if (lost_) return DDERR_SURFACELOST;
    PrepareWrite();
    if (dwTrans & (DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY)) {
        SayOnce("BltFast with colour keys is not supported");
        return DDERR_UNSUPPORTED;
    }
    if (clipper_) return DDERR_BLTFASTCANTCLIP;
    Surface* src = FromInterface(lpDDSrcSurface);
    if (!src) return DDERR_INVALIDPARAMS;
    if (src->lost_) return DDERR_SURFACELOST;
    src->FinishPendingWork();
    if (Busy() || (src != this && src->Busy())) return DDERR_SURFACEBUSY;
    RECT from{0, 0, src->width_, src->height_};
    if (lpSrcRect) from = *lpSrcRect;
    if (!RectInside(from, src->width_, src->height_)) return DDERR_INVALIDRECT;
    const int64_t right = (int64_t)dwX + (from.right - from.left), bottom = (int64_t)dwY + (from.bottom - from.top);
    if (right > width_ || bottom > height_) return DDERR_INVALIDRECT;
    const RECT dest{(LONG)dwX, (LONG)dwY, (LONG)right, (LONG)bottom};
    CopyFrom(src, dest, from, RECT{0, 0, width_, height_});
    PresentIfPrimary();
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* lphDC)
{
    HRESULT hr;
    if (FaultDue("GetDC", &hr)) return hr;
    if (!lphDC) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (dc_) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    if (IsZBuffer()) return DDERR_CANTCREATEDC;
    PrepareWrite(); // the rows drawn on count as written at ReleaseDC
    dc_ = gdi::CreateSurfaceDC(Memory());
    if (!dc_) return DDERR_CANTCREATEDC;
    *lphDC = dc_;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC hDC)
{
    if (!dc_) return DDERR_NODC;
    if (hDC != dc_) return DDERR_INVALIDPARAMS;
    long top = 0, bottom = 0;
    gdi::DeleteSurfaceDC(dc_, &top, &bottom);
    dc_ = nullptr;
    MarkRowsWritten((LONG)std::clamp<long>(top, 0, height_), (LONG)std::clamp<long>(bottom, 0, height_));
    PresentIfPrimary();
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc)
{
    if (!lpDDSurfaceDesc || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    std::memset(lpDDSurfaceDesc, 0, sizeof(DDSURFACEDESC2));
    lpDDSurfaceDesc->dwSize = sizeof(DDSURFACEDESC2);
    lpDDSurfaceDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    lpDDSurfaceDesc->dwWidth = (DWORD)width_;
    lpDDSurfaceDesc->dwHeight = (DWORD)height_;
    lpDDSurfaceDesc->lPitch = pitch_ * (LONG)sizeof(uint16_t);
    lpDDSurfaceDesc->ddpfPixelFormat = format_;
    lpDDSurfaceDesc->ddsCaps.dwCaps = caps_;
    return DD_OK;
}

HRESULT Surface::IsLost()
{
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent)
{
    (void)hEvent;
    if (!lpDDSurfaceDesc || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    RECT r{0, 0, width_, height_};
    if (lpDestRect) r = *lpDestRect;
    if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
    PrepareWrite();
    // Writes outside the locked rectangle, or into a read-only lock, are the program's fault.
    if (!(dwFlags & DDLOCK_READONLY)) MarkRowsWritten(r.top, r.bottom);
    GetSurfaceDesc(lpDDSurfaceDesc);
    lpDDSurfaceDesc->dwFlags |= DDSD_LPSURFACE;
    lpDDSurfaceDesc->lpSurface = memory_.data() + (size_t)r.top * pitch_ + r.left;
    locked_ = true;
    return DD_OK;
}

HRESULT Surface::Unlock(LPRECT lpRect)
{
    (void)lpRect;
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    PresentIfPrimary();
    return DD_OK;
}

HRESULT Surface::Restore()
{
    HRESULT hr;
    if (FaultDue("Restore", &hr)) return hr;
    // The memory never went away; what it holds is undefined to the program,
    // which redraws everything after a restore.
    PrepareWrite();
    MarkRowsWritten(0, height_);
    lost_ = false;
    return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper)
{
    Clipper* c = nullptr;
    if (lpDDClipper) {
        c = Clipper::FromInterface(lpDDClipper);
        if (!c) return DDERR_INVALIDPARAMS;
        c->AddRef();
    }
    if (clipper_) clipper_->Release();
    clipper_ = c;
    return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* lplpDDClipper)
{
    if (!lplpDDClipper) return DDERR_INVALIDPARAMS;
    if (!clipper_) return DDERR_NOCLIPPERATTACHED;
    clipper_->AddRef();
    *lplpDDClipper = clipper_;
    return DD_OK;
}

} // namespace w32::ddraw
