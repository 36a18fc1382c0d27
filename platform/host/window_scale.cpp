// window_scale.cpp -- how large the sdl host shows the program's window (W32_SCALE)
#include "host/window_scale.h"

#include <math.h>
#include <string.h>

namespace w32::host {

bool ParseScaleSetting(const char* text, ScaleSetting* setting)
{
    if (!text || !*text || strcmp(text, "auto") == 0) {
        setting->fixed = 0;
        return true;
    }
    if (text[0] < '1' || text[0] > '9') return false;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > kMaxFixedScale) return false;
    }
    setting->fixed = value;
    return true;
}

int ScaledUnits(int programPixels, int scale, double pixelsPerUnit)
{
    if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
    // A hair below the next whole unit still counts as that unit, so that
    // 3 x 640 pixels at 1.5 pixels a unit are 1280 units, not 1281.
    return static_cast<int>(ceil(static_cast<double>(programPixels) * scale / pixelsPerUnit - 1e-9));
}

int ChooseScale(ScaleSetting setting, int width, int height, const ScaleRoom& room)
{
    if (setting.fixed > 0) return setting.fixed;
    if (width <= 0 || height <= 0) return 1;
    const int roomW = room.usableWidth - room.borders.left - room.borders.right;
    const int roomH = room.usableHeight - room.borders.top - room.borders.bottom;
    if (roomW <= 0 || roomH <= 0) return 1;
    const double density = room.pixelsPerUnit > 0 ? room.pixelsPerUnit : 1;
    // From the scale the room's pixels allow, down until the rounded units fit.
    int scale = static_cast<int>(fmin(fmin(roomW * density / width, roomH * density / height), kMaxFixedScale));
    while (scale > 1 && (ScaledUnits(width, scale, density) > roomW || ScaledUnits(height, scale, density) > roomH))
        --scale;
    return scale < 1 ? 1 : scale;
}

} // namespace w32::host
