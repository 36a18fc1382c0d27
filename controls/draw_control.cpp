// draw_control.cpp -- DrawControl: visibility, GetDC and its failure report, the picture, ReleaseDC
#include "controls/draw_control.h"

#include <ddraw.h>

#include "app/log.h"
#include "draw/display.h"

int32_t DrawControl(CONTROL* control, const char* operation, int line, PICTURE picture)
{
    if (!ISVISIBLE(control)) return 0;
    HDC dc;
    HRESULT result = DDSBackBuffer->GetDC(&dc);
    if (FAILED(result)) {
        ReportFailure(operation, result, "controls", line);
        return result;
    }
    picture(control, dc);
    return DDSBackBuffer->ReleaseDC(dc);
}
