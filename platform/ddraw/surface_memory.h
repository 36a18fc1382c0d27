// surface_memory.h -- what GDI, Direct3D and the hosts may see of a surface
//
// A surface is one block of RGB565 (or 16-bit z) values with a pitch
// (common/pixels.h); no hidden copies. These functions let the rest of the layer reach that memory without
// knowing the DirectDraw objects.
#pragma once

#include <ddraw.h>
#include <stdint.h>

#include "common/pixels.h"

namespace w32::ddraw {

// Drawing a device has taken on but not yet written into a surface (the
// device holds back a frame that may turn out to be the last one again).
// Whatever else reads or writes the surface first has the device finish it,
// so nothing can tell the drawing was late.
class PendingWork {
public:
    virtual void Finish() = 0;

protected:
    ~PendingWork() = default;
};

// The memory of a surface of this layer; false for a lost surface or a foreign
// object. Work another owner left pending on the surface is finished first;
// `owner` names the caller's own, which stays pending. With `keepFill` a
// colour fill of the whole surface stays pending too (below): the caller
// finishes or drops it before it writes. Memory handed out counts as written
// in every row, unless keepFill: then the caller says what it writes
// (BeginWrite, MarkRowsWritten).
bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory* memory, const PendingWork* owner = nullptr,
                      bool keepFill = false);

// Every surface counts the writes to each of its rows on a clock: a row not
// written since the clock read C holds what it held at C. Blits, fills,
// Lock (but not DDLOCK_READONLY), the rows a DC drew on, memory handed out
// and lost or restored surfaces all count. The primary shows the host only
// the rows written since its last present; a copy onto the primary leaves
// out the rows written on neither side since the same copy last time; a
// device gives back a kept frame only into the rows written since it last
// did.
uint64_t RowClock(IDirectDrawSurface7* surface);
// Flags, per row of the surface, the rows written since `clock`.
void RowsWrittenSince(IDirectDrawSurface7* surface, uint64_t clock, RowMarks* rows);
void MarkRowsWritten(IDirectDrawSurface7* surface, const RowMarks& rows);

// A colour fill of a whole surface other than the primary (the clear that
// begins the editor's frame; W32_CHANGED_ROWS) is held back until anything
// reads or writes the surface, so that a device that is about to give back a
// kept frame over the surface can drop the part it covers instead of having
// it written twice.
// BeginWrite, for a caller about to write anywhere in the memory, writes a
// held-back fill and counts every row as written; DropFill writes only the
// fill's part outside `covered`, which the caller then writes whole. Without
// a held-back fill DropFill does nothing.
void BeginWrite(IDirectDrawSurface7* surface);
void DropFill(IDirectDrawSurface7* surface, const RECT& covered);

// Counts the times the memory was handed out for writing (Blt and BltFast to
// it, GetDC, Lock, GetSurfaceMemory) or became undefined (lost, restored): a
// device that finds the count where it left it knows the memory holds what it
// last wrote there.
uint64_t SurfaceWrites(IDirectDrawSurface7* surface);

// Marks `surface` as holding `work` (nullptr: none); false for a foreign object.
bool SetPendingWork(IDirectDrawSurface7* surface, PendingWork* work);
// Clears the mark when it is still `work`'s.
void ClearPendingWork(IDirectDrawSurface7* surface, const PendingWork* work);

// The z-buffer attached with AddAttachedSurface, or nullptr.
IDirectDrawSurface7* GetAttachedZBuffer(IDirectDrawSurface7* surface);

bool IsSurfaceLost(IDirectDrawSurface7* surface);

// Every surface of the layer becomes lost at once (the `lose` script command,
// a full-screen program losing the display). Calls on them return
// DDERR_SURFACELOST until each is restored; the memory itself stays valid.
void LoseAllSurfacesNow();

} // namespace w32::ddraw
