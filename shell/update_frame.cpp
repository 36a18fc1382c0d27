// update_frame.cpp -- one frame: clear, paint the control tree, status line, present
#include "shell/update_frame.h"

#include "controls/screen.h"
#include "draw/device_label.h"
#include "draw/display.h"
#include "shell/frame_rate.h"

#include <string.h>

uint32_t frameCount = 0;
uint32_t rateTime = 0;
float fps = 0.0f;
uint32_t lastFrameTime = 0;

int32_t CheckSurfaceLost(int32_t result)
{
    // A lost surface is not an error of the frame: get the memory back and let
    // the next frame redraw everything. A failed restore shows up as a lost
    // surface again in the next frame.
    if (result == (int32_t)DDERR_SURFACELOST) {
        RestoreDisplay();
        return 0;
    }
    return result;
}

// The status line in the bottom-left corner, in the device context's own font.
static void DrawStatusLine(HDC dc, uint32_t now)
{
    char text[128];
    FormatStatusLine(text, sizeof text, DeviceStatusLabel(displayMode.deviceGuid), displayMode.width,
                     displayMode.height, displayMode.depth, fps, FrameMilliseconds(now, lastFrameTime));
    const int length = (int)strlen(text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x00FFFF);
    SIZE size = {0, 0};
    GetTextExtentPointA(dc, text, length, &size);
    TextOutA(dc, 1, displayMode.height - size.cy - 1, text, length);
}

int32_t UpdateFrame()
{
    // Neither the clear nor the present waits for the blitter: frames follow
    // each other as fast as they can be drawn.
    DDBLTFX fill;
    memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    HRESULT result = DDSBackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
    if (FAILED(result)) return CheckSurfaceLost((int32_t)result);

    int32_t painted = BROADCAST(&SCREEN, WM_PAINT, 0, 0);
    if (painted < 0) return CheckSurfaceLost(painted);

    HDC dc = nullptr;
    result = DDSBackBuffer->GetDC(&dc);
    if (FAILED(result)) return CheckSurfaceLost((int32_t)result);

    const uint32_t now = GetTickCount();
    CountFrame(now, &frameCount, &rateTime, &fps);
    DrawStatusLine(dc, now);
    lastFrameTime = now;
    DDSBackBuffer->ReleaseDC(dc);

    if (displayMode.fullScreen)
        result = DDSPrimary->BltFast(0, 0, DDSBackBuffer, nullptr, DDBLTFAST_NOCOLORKEY);
    else
        result = DDSPrimary->Blt(&clientRect, DDSBackBuffer, nullptr, 0, nullptr);
    if (FAILED(result)) return CheckSurfaceLost((int32_t)result);
    return 0;
}
