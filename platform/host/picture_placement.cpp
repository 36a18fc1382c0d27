// picture_placement.cpp -- where the program's picture lands in the window
#include "host/picture_placement.h"

#include <stdint.h>

namespace w32::host {
namespace {

// Rounds toward minus infinity; b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division truncates toward zero, so a negative a goes through its negation: a = -1, b = 4
    // gives -((1 + 3) / 4) = -1, which is floor(-0.25), where -1 / 4 would give 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

int ShownPixel(int d, int picture, int placed)
{
    if (placed <= 0) return 0;
    // Doubling both sides keeps (d + 0.5) * picture / placed in integers, and 64 bits keep the
    // products from overflowing. Example: picture 320, placed 960, d = 4 gives 2880 / 1920, which
    // is 1.
    return static_cast<int>(FloorDiv((2 * static_cast<int64_t>(d) + 1) * picture, 2 * static_cast<int64_t>(placed)));
}

int ShownStart(int p, int picture, int placed)
{
    if (picture <= 0) return 0;
    // The least d with (2d + 1) * picture >= 2 * p * placed.
    const int64_t num = 2 * static_cast<int64_t>(p) * placed - picture, den = 2 * static_cast<int64_t>(picture);
    // Ceiling through a negated floor. With picture 320, placed 960 and p = 1: num 1600 and den
    // 640 give 3, the first offset where ShownPixel reaches 1.
    const int64_t d = -FloorDiv(-num, den);
    // A negative p would give an offset before the run, so it clamps to 0.
    return d < 0 ? 0 : static_cast<int>(d);
}

Placement PlacePicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight, bool keepAspect)
{
    Placement p{0, 0, windowWidth, windowHeight, pictureWidth, pictureHeight};
    // Any empty size leaves a zero placed rectangle.
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        p.width = p.height = 0;
        return p;
    }
    if (!keepAspect) return p;
    // Compares the aspects by cross-multiplying. For 320x200 in 1280x1024: wide 327680 is greater
    // than tall 256000, so height = 800 and y = 112.
    const int64_t wide = static_cast<int64_t>(pictureWidth) * windowHeight;
    const int64_t tall = static_cast<int64_t>(pictureHeight) * windowWidth;
    if (wide > tall) {
        // Wider than the window: full width, bars above and below.
        p.height = static_cast<int>(tall / pictureWidth);
        p.y = (windowHeight - p.height) / 2;
    } else if (wide < tall) {
        // The picture is narrower than the window: it takes the full height, with bars left and
        // right. The division truncates, and equal aspects keep the whole window.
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

bool Placement::WholeScale() const
{
    // Example: 320x200 placed at 960x600 gives scale 3, and 3 * 200 = 600, so true.
    if (pictureWidth <= 0 || pictureHeight <= 0 || width % pictureWidth != 0) return false;
    const int scale = width / pictureWidth;
    return scale >= 1 && height == scale * pictureHeight;
}

int ViewAxis::PictureAt(int unit) const
{
    // Units are first turned into window pixels by the same nearest rule, then offset into the
    // placement.
    const int pixel = units == pixels ? unit : ShownPixel(unit, pixels, units);
    return ShownPixel(pixel - offset, picture, placed);
}

int ViewAxis::FirstUnit(int p) const
{
    // PictureAt never decreases: the least unit reaching p, by bisection over
    // a range far beyond any window.
    int low = -(1 << 26), high = 1 << 26;
    if (PictureAt(low) >= p) return low;
    if (PictureAt(high) < p) return high;
    // low always stays below p and high at or beyond it, so high ends as the least unit that
    // reaches p.
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (PictureAt(mid) >= p)
            high = mid;
        else
            low = mid;
    }
    return high;
}

int ViewAxis::UnitOver(int p) const
{
    const int first = FirstUnit(p), end = FirstUnit(p + 1);
    // When the picture is reduced, p can own no unit (end == first), and first is then the
    // nearest.
    return end > first ? first + (end - first) / 2 : first;
}

ClientView ViewOf(const Placement& placement, int unitsW, int unitsH, int pixelsW, int pixelsH)
{
    // Zero sizes fall back to units equal to pixels.
    if (unitsW <= 0 || pixelsW <= 0) unitsW = pixelsW = 1;
    if (unitsH <= 0 || pixelsH <= 0) unitsH = pixelsH = 1;
    return ClientView{
        ViewAxis{unitsW, pixelsW, placement.x, placement.width, placement.pictureWidth},
        ViewAxis{unitsH, pixelsH, placement.y, placement.height, placement.pictureHeight},
    };
}

} // namespace w32::host
