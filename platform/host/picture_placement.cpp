// picture_placement.cpp -- where the program's picture lands in the window
#include "host/picture_placement.h"

#include <stdint.h>

namespace w32::host {
namespace {

// Rounds toward minus infinity; b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

int ShownPixel(int d, int picture, int placed)
{
    if (placed <= 0) return 0;
    return static_cast<int>(FloorDiv((2 * static_cast<int64_t>(d) + 1) * picture, 2 * static_cast<int64_t>(placed)));
}

int ShownStart(int p, int picture, int placed)
{
    if (picture <= 0) return 0;
    // The least d with (2d + 1) * picture >= 2 * p * placed.
    const int64_t num = 2 * static_cast<int64_t>(p) * placed - picture, den = 2 * static_cast<int64_t>(picture);
    const int64_t d = -FloorDiv(-num, den);
    return d < 0 ? 0 : static_cast<int>(d);
}

Placement PlacePicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight, bool keepAspect)
{
    Placement p{0, 0, windowWidth, windowHeight, pictureWidth, pictureHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        p.width = p.height = 0;
        return p;
    }
    if (!keepAspect) return p;
    const int64_t wide = static_cast<int64_t>(pictureWidth) * windowHeight;
    const int64_t tall = static_cast<int64_t>(pictureHeight) * windowWidth;
    if (wide > tall) {
        // Wider than the window: full width, bars above and below.
        p.height = static_cast<int>(tall / pictureWidth);
        p.y = (windowHeight - p.height) / 2;
    } else if (wide < tall) {
        p.width = static_cast<int>(wide / pictureHeight);
        p.x = (windowWidth - p.width) / 2;
    }
    return p;
}

int Placement::PictureX(int windowX) const
{
    return ShownPixel(windowX - x, pictureWidth, width);
}
int Placement::PictureY(int windowY) const
{
    return ShownPixel(windowY - y, pictureHeight, height);
}

int Placement::WindowX(int pictureX) const
{
    if (pictureWidth <= 0) return x;
    return x
           + static_cast<int>(
               FloorDiv((2 * static_cast<int64_t>(pictureX) + 1) * width, 2 * static_cast<int64_t>(pictureWidth)));
}

int Placement::WindowY(int pictureY) const
{
    if (pictureHeight <= 0) return y;
    return y
           + static_cast<int>(
               FloorDiv((2 * static_cast<int64_t>(pictureY) + 1) * height, 2 * static_cast<int64_t>(pictureHeight)));
}

} // namespace w32::host
