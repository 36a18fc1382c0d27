// picture_placement.h -- where the program's picture lands in the window, and which picture pixel each window pixel shows
//
// A windowed picture fills the window (1:1 when the sizes agree, which is the
// usual case); a full-screen picture is scaled to the window with its aspect
// kept and centred, with black bars where the shapes differ.
//
// Scaling is nearest-neighbour with the sample at the window pixel's centre:
// window pixel d of the placed rectangle (d = 0 at its left or top edge) shows
// picture pixel floor((d + 0.5) * picture / placed), as a texture drawn with
// nearest filtering samples it. The pointer maps back through the same rule,
// so it always stands on the picture pixel that is shown under it.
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
    // A window column (row) that shows picture column x (row y): the middle
    // of its run when the picture is enlarged.
    int WindowX(int pictureX) const;
    int WindowY(int pictureY) const;
};

// The picture of pictureWidth x pictureHeight in a window of windowWidth x
// windowHeight pixels; keepAspect for full screen.
Placement PlacePicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight, bool keepAspect);

// The picture pixel shown at offset d of a placed run of `placed` window
// pixels showing `picture` pixels: floor((d + 0.5) * picture / placed), for
// any d (negative too).
int ShownPixel(int d, int picture, int placed);

// The first offset of a placed run that shows picture pixel p (p may be equal
// to `picture`, giving `placed`): the window rows from ShownStart(p) up to
// ShownStart(p + 1) show picture row p.
int ShownStart(int p, int picture, int placed);

} // namespace w32::host
