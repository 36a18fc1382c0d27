// picture_placement.h -- where the program's picture lands in the window, and which picture pixel each window pixel shows
//
// The picture is scaled to the window with its aspect kept and centred, with
// black bars where the shapes differ (1:1 when the sizes agree, and a whole
// multiple in a window at a whole scale).
//
// Window pixel d of the placed rectangle (d = 0 at its left or top edge) shows
// picture pixel floor((d + 0.5) * picture / placed): the one nearest to its
// centre, as a texture drawn with nearest filtering samples it. A smoothly
// scaled picture blends the neighbours of that point, and the pointer maps
// back through the same rule, so it always stands on the picture pixel that
// is shown (or mostly shown) under it.
#pragma once

namespace w32::host {

struct Placement {
    int x, y;          // top-left of the picture in the window, window pixels
    int width, height; // the picture's size there, window pixels (0 when nothing can be shown)
    int pictureWidth, pictureHeight;

    // The picture column (row) shown at window column x (row y); outside the
    // rectangle the result lies outside 0 ... size - 1.
    int PictureX(int windowX) const;
    int PictureY(int windowY) const;
    // The picture is shown at a whole scale (1, 2, 3 ...) both ways: each of
    // its pixels as a square of window pixels.
    bool WholeScale() const;
};

// The picture of pictureWidth x pictureHeight in a window of windowWidth x
// windowHeight pixels, with its aspect kept or filling the window.
Placement PlacePicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight, bool keepAspect);

// One axis of the way from the window's units (where the pointer is, where
// it is warped to, the rectangle it is confined to) to the picture's pixels:
// units to window pixels (the same on most displays), then the placement.
// Every use of the pointer goes through it, so they all agree to the pixel.
struct ViewAxis {
    int units, pixels;           // the window's size along the axis, in units and in pixels
    int offset, placed, picture; // the picture there: first window pixel, placed size, its own size

    // The picture pixel under window unit u, for any u: outside the picture
    // (in a bar, or outside the window) it lies outside 0 ... picture - 1.
    int PictureAt(int unit) const;
    // The least unit whose picture pixel is p or beyond: units FirstUnit(a)
    // up to FirstUnit(b) show exactly the picture pixels a ... b - 1.
    int FirstUnit(int p) const;
    // A unit over picture pixel p: the middle of its run (its first unit
    // when the picture is reduced and p falls between units).
    int UnitOver(int p) const;
};

struct ClientView {
    ViewAxis x, y;
};

// The view of a placement in a window of unitsW x unitsH units and pixelsW x
// pixelsH pixels.
ClientView ViewOf(const Placement& placement, int unitsW, int unitsH, int pixelsW, int pixelsH);

// The picture pixel shown at offset d of a placed run of `placed` window
// pixels showing `picture` pixels: floor((d + 0.5) * picture / placed), for
// any d (negative too).
int ShownPixel(int d, int picture, int placed);

// The first offset of a placed run that shows picture pixel p (p may be equal
// to `picture`, giving `placed`): the window rows from ShownStart(p) up to
// ShownStart(p + 1) show picture row p.
int ShownStart(int p, int picture, int placed);

} // namespace w32::host
