// surface_dc.h -- device contexts that draw straight into surface memory
//
// IDirectDrawSurface7::GetDC makes one, ReleaseDC deletes it. The memory must
// stay valid while the DC exists (a surface deletes its DC before its memory).
#pragma once

#include <windows.h>

#include "common/pixels.h"

namespace w32::gdi {

// A new DC in its default state (the layer's UI font, black text on white,
// OPAQUE, black pen, white brush, current position (0, 0)).
HDC CreateSurfaceDC(const SurfaceMemory& memory);

// False when `dc` is not a live surface DC. `top` and `bottom`, when given,
// receive the rows its drawing may have written (top >= bottom: none).
bool DeleteSurfaceDC(HDC dc, long* top = nullptr, long* bottom = nullptr);

} // namespace w32::gdi
