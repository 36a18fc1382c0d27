// surface_memory.cpp -- what GDI, Direct3D and the hosts may see of a surface
#include "ddraw/surface_memory.h"

#include "ddraw/changed_rows.h"
#include "ddraw/surface.h"

namespace w32::ddraw {

// Order matters: a held-back fill came before any device's pending work, so it is written first;
// then another owner's pending work is finished, while the caller's own (`owner`) stays pending.
// The write count always goes up. Rows are marked written only without keepFill, because with
// keepFill the caller reports the rows it writes itself.
bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory* memory, const PendingWork* owner, bool keepFill)
{
    Surface* s = Surface::FromInterface(surface);
    if (!s || s->lost() || !memory) return false;
    if (!keepFill) s->FinishFill();
    // keepFill is passed on so that FinishPendingWork also leaves the held-back fill alone.
    // Without keepFill the fill is already gone by this point.
    if (s->pendingWork() != owner) s->FinishPendingWork(keepFill);
    s->NoteWrite();
    if (!keepFill) s->MarkRowsWritten(0, s->Memory().height);
    *memory = s->Memory();
    return true;
}

// Writes any held-back fill and marks every row, but does not finish pending work or count a
// write; GetSurfaceMemory has already done those for the caller.
void BeginWrite(IDirectDrawSurface7* surface)
{
    if (Surface* s = Surface::FromInterface(surface)) {
        s->FinishFill();
        s->MarkRowsWritten(0, s->Memory().height);
    }
}

uint64_t RowClock(IDirectDrawSurface7* surface)
{
    Surface* s = Surface::FromInterface(surface);
    return s ? s->RowClock() : 0;
}

// A foreign or released surface gives an empty row list (height 0).
void RowsWrittenSince(IDirectDrawSurface7* surface, uint64_t clock, RowMarks* rows)
{
    Surface* s = Surface::FromInterface(surface);
    const int height = s ? s->Memory().height : 0;
    rows->assign((size_t)height, 1);
    if (!ChangedRowsEnabled()) return; // every row, for comparisons
    for (int y = 0; y < height; ++y) (*rows)[(size_t)y] = s->RowWrittenSince(y, clock);
}

void MarkRowsWritten(IDirectDrawSurface7* surface, const RowMarks& rows)
{
    if (Surface* s = Surface::FromInterface(surface)) s->MarkRowsWritten(rows);
}

void DropFill(IDirectDrawSurface7* surface, const RECT& covered)
{
    if (Surface* s = Surface::FromInterface(surface)) s->DropFill(covered);
}

uint64_t SurfaceWrites(IDirectDrawSurface7* surface)
{
    Surface* s = Surface::FromInterface(surface);
    return s ? s->writes() : 0;
}

bool SetPendingWork(IDirectDrawSurface7* surface, PendingWork* work)
{
    Surface* s = Surface::FromInterface(surface);
    if (!s) return false;
    s->SetPendingWork(work);
    return true;
}

// The check means a device clearing its mark late cannot erase a mark that a newer owner has since
// set.
void ClearPendingWork(IDirectDrawSurface7* surface, const PendingWork* work)
{
    Surface* s = Surface::FromInterface(surface);
    if (s && s->pendingWork() == work) s->SetPendingWork(nullptr);
}

IDirectDrawSurface7* GetAttachedZBuffer(IDirectDrawSurface7* surface)
{
    Surface* s = Surface::FromInterface(surface);
    return s ? s->attachedZBuffer() : nullptr;
}

// Foreign or released objects count as lost, so callers stop using them.
bool IsSurfaceLost(IDirectDrawSurface7* surface)
{
    Surface* s = Surface::FromInterface(surface);
    return s ? s->lost() : true;
}

// Pending work is finished while the memory is still in use. Every row and a write are then
// counted, so devices and the primary treat the contents as changed after the loss.
void LoseAllSurfacesNow()
{
    for (Surface* s : Surface::Live()) {
        s->FinishPendingWork();
        s->NoteWrite();
        s->MarkRowsWritten(0, s->Memory().height);
        s->MarkLost();
    }
}

} // namespace w32::ddraw
