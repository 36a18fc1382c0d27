// surface.h -- IDirectDrawSurface7 of the layer: RGB565 or 16-bit z in memory
#pragma once

#include <ddraw.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/pixels.h"
#include "ddraw/changed_rows.h"
#include "ddraw/surface_memory.h"
#include "host/host.h"

namespace w32::ddraw {

class Clipper;

class Surface final : public IDirectDrawSurface7 {
public:
    // `caps` as the program asked, with the memory placement filled in.
    // `ownerSerial` names the DirectDraw object (to find its primary surface).
    Surface(DWORD caps, int width, int height, const DDPIXELFORMAT& format, uint64_t ownerSerial);
    ~Surface() override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDirectDrawSurface7
    HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 lpDDSAttachedSurface) override;
    HRESULT Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                LPDDBLTFX lpDDBltFx) override;
    HRESULT BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                    DWORD dwTrans) override;
    HRESULT GetDC(HDC* lphDC) override;
    HRESULT ReleaseDC(HDC hDC) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT Unlock(LPRECT lpRect) override;
    HRESULT Restore() override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) override;
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER* lplpDDClipper) override;

    // The layer's view.
    SurfaceMemory Memory();
    bool lost() const { return lost_; }
    void MarkLost() { lost_ = true; }
    // A device's held-back drawing (surface_memory.h): finished before every
    // other read or write of the memory.
    PendingWork* pendingWork() const { return pending_; }
    void SetPendingWork(PendingWork* work) { pending_ = work; }
    // The held-back fill first: it came before any device's pending work
    // (a fill finishes that before it is held back). With keepFill the fill
    // stays held: a device writes it before its own first pixel.
    void FinishPendingWork(bool keepFill = false)
    {
        if (!keepFill) FinishFill();
        if (pending_) pending_->Finish(); // which clears the mark
    }
    // A held-back colour fill (surface_memory.h: FinishFill, DropFill).
    void FinishFill() { DropFill(RECT{0, 0, 0, 0}); }
    void DropFill(const RECT& covered);
    // SurfaceWrites (surface_memory.h).
    uint64_t writes() const { return writes_; }
    void NoteWrite() { ++writes_; }
    // Before the memory is handed out for writing: held-back drawing done, the write counted.
    void PrepareWrite()
    {
        FinishPendingWork();
        NoteWrite();
    }
    // The rows' write clock (surface_memory.h: RowClock).
    void MarkRowsWritten(LONG top, LONG bottom);
    void MarkRowsWritten(const RowMarks& rows); // the flagged ones
    uint64_t RowClock() const { return rowClock_; }
    bool RowWrittenSince(int y, uint64_t clock) const { return rowWritten_[(size_t)y] > clock; }
    DWORD caps() const { return caps_; }
    bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
    bool IsZBuffer() const { return (caps_ & DDSCAPS_ZBUFFER) != 0; }
    uint64_t ownerSerial() const { return ownerSerial_; }
    Surface* attachedZBuffer() const { return attachedZ_; }

    // A live surface of this layer behind `p`, or nullptr (foreign or released objects).
    static Surface* FromInterface(IDirectDrawSurface7* p);
    static std::vector<Surface*>& Live();

private:
    bool Busy() const { return locked_ || dc_ != nullptr; }
    // Shows the window's part of a primary surface on the host, telling it
    // the rows changed since the last time when it can.
    void PresentIfPrimary();
    // A copy from `src` onto this surface, noting the rows it changed; rows
    // that the same copy last time left equal and neither side wrote since
    // are left out.
    void CopyFrom(Surface* src, const RECT& dest, const RECT& from, const RECT& clip);
    // The rectangle of the primary that belongs to the window (screen coordinates).
    bool WindowRect(RECT* rect) const;

    ULONG refs_ = 1;
    DWORD caps_;
    int width_, height_, pitch_; // pixels; pitch in uint16 elements
    DDPIXELFORMAT format_;
    uint64_t ownerSerial_;
    std::vector<uint16_t> memory_;
    bool lost_ = false;
    bool locked_ = false;
    HDC dc_ = nullptr;
    Clipper* clipper_ = nullptr;   // one reference held
    Surface* attachedZ_ = nullptr; // one reference held
    PendingWork* pending_ = nullptr;
    bool fillHeld_ = false; // a colour fill of the whole surface, not yet written
    uint16_t fillValue_ = 0;
    uint64_t writes_ = 0;
    std::vector<uint16_t> presentScratch_; // for windows that reach past the display's edge
    // The write clock: per row, the clock at its last write.
    uint64_t id_; // tells surfaces apart (for lastCopy_) even after one is gone
    std::vector<uint64_t> rowWritten_;
    uint64_t rowClock_ = 1;
    RowMarks marks_, same_; // scratch for copies
    // The last copy onto this surface without stretch: from where, and both
    // clocks right after it.
    struct CopyRecord {
        uint64_t src = 0;
        RECT dest{}, from{}, clip{};
        uint64_t srcClock = 0, clock = 0;
    } lastCopy_;
    // A primary's last present: the rows written since shownClock_ are what
    // changed. The host trusts that only for the same part of the primary, and
    // only while its picture is still that present's (shownSerial_).
    uint64_t shownClock_ = 0;
    RECT shownRect_{0, 0, 0, 0};
    uint64_t shownSerial_ = 0;
    std::vector<host::RowBand> bands_; // scratch for the present
};

// The pixel formats of the layer.
DDPIXELFORMAT Rgb565Format();
DDPIXELFORMAT Z16Format();

} // namespace w32::ddraw
