// surface_memory.h -- what GDI, Direct3D and the hosts may see of a surface
//
// A surface is one block of RGB565 (or 16-bit z) values with a pitch; no hidden
// copies. These functions let the rest of the layer reach that memory without
// knowing the DirectDraw objects.
#pragma once

#include <ddraw.h>
#include <stdint.h>

namespace w32::ddraw {

struct SurfaceMemory {
    uint16_t* pixels; // first pixel of the top row
    int width;        // pixels
    int height;       // pixels
    int pitch;        // distance between rows, in pixels (uint16 elements)
};

// The memory of a surface of this layer; false for a lost surface or a foreign object.
bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory* memory);

// The z-buffer attached with AddAttachedSurface, or nullptr.
IDirectDrawSurface7* GetAttachedZBuffer(IDirectDrawSurface7* surface);

bool IsSurfaceLost(IDirectDrawSurface7* surface);

// Every surface of the layer becomes lost at once (the `lose` script command,
// a full-screen program losing the display). Calls on them return
// DDERR_SURFACELOST until each is restored; the memory itself stays valid.
void LoseAllSurfacesNow();

} // namespace w32::ddraw
