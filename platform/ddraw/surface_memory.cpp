// surface_memory.cpp -- what GDI, Direct3D and the hosts may see of a surface
#include "ddraw/surface_memory.h"

#include "ddraw/surface.h"

namespace w32::ddraw {

bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory* memory, const PendingWork* owner, bool keepFill)
{
    Surface* s = Surface::FromInterface(surface);
    if (!s || s->lost() || !memory) return false;
    if (!keepFill) s->FinishFill();
    if (s->pendingWork() != owner) s->FinishPendingWork(keepFill);
    s->NoteWrite();
    s->MarkAllRowsChanged();
    *memory = s->Memory();
    return true;
}

void FinishFill(IDirectDrawSurface7* surface)
{
    if (Surface* s = Surface::FromInterface(surface)) s->FinishFill();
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

bool IsSurfaceLost(IDirectDrawSurface7* surface)
{
    Surface* s = Surface::FromInterface(surface);
    return s ? s->lost() : true;
}

void LoseAllSurfacesNow()
{
    for (Surface* s : Surface::Live()) {
        s->FinishPendingWork();
        s->NoteWrite();
        s->MarkAllRowsChanged();
        s->MarkLost();
    }
}

} // namespace w32::ddraw
