// direct3d_entry.h -- where DirectDraw gets its IDirect3D7 from
//
// The Direct3D object and its devices draw into surfaces, so they sit above
// DirectDraw (d3d/direct3d.cpp defines this). DirectDraw only knows this entry,
// as the system's DirectDraw knows only the entry of the Direct3D it loads.
#pragma once

#include <d3d.h>

namespace w32::ddraw {

class DirectDraw;

// A new IDirect3D7 (one reference) that holds a reference on `owner` and
// calls owner->Direct3DGone() when it goes.
IDirect3D7* NewDirect3D(DirectDraw* owner);

} // namespace w32::ddraw
