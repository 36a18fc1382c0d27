// draw_control.h -- the frame every control's DRAW shares: the back buffer's device context around its picture
#pragma once

#include <windows.h>
#include <stdint.h>

#include "controls/control.h"

// Draws one control's picture with a device context of the back buffer; the
// picture takes its rectangle from GETRECT itself.
typedef void (*PICTURE)(CONTROL* control, HDC dc);

// Nothing while the control is hidden (0). Otherwise a device context of the
// back buffer; when GetDC fails, the failure report "<operation> FAILED ..."
// with the source module "controls" and `line`, and GetDC's error is returned.
// Then `picture`, then ReleaseDC, whose result is returned.
int32_t DrawControl(CONTROL* control, const char* operation, int line, PICTURE picture);
