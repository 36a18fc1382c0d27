// surface_memory.cpp -- what GDI, Direct3D and the hosts may see of a surface
#include "ddraw/surface_memory.h"

#include "ddraw/surface.h"

namespace w32::ddraw {

bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory* memory)
{
    Surface* s = Surface::FromInterface(surface);
    if (!s || s->lost() || !memory) return false;
    *memory = s->Memory();
    return true;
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
    for (Surface* s : Surface::Live()) s->MarkLost();
}

} // namespace w32::ddraw
