// trackbar.cpp -- TRACKBAR: a horizontal slider set by dragging or with the arrow keys
#include "controls/trackbar.h"

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/palette.h"

namespace {

uint32_t ValueUnderCursor(TRACKBAR* trackbar)
{
    RECT r;
    GETRECT(trackbar, &r);
    return TrackbarValueAt(r, trackbar->maximum, CursorInClient().x);
}

int32_t Report(TRACKBAR* trackbar)
{
    trackbar->appliedValue = trackbar->value;
    if (trackbar->callback) return trackbar->callback(trackbar->userValue, trackbar->value);
    return 0;
}

// The callback reports the value the last paint set. A click too quick for
// any paint to follow the cursor still sets the value under it.
int32_t Release(TRACKBAR* trackbar)
{
    if (!ISENABLED(trackbar) || !trackbar->dragging) return 0;
    trackbar->dragging = 0;
    if (!trackbar->dragPainted) trackbar->value = ValueUnderCursor(trackbar);
    return Report(trackbar);
}

// A drag that ends without its release (the focus went elsewhere) reports
// nothing, so the thumb goes back to the value in effect.
void CancelDrag(TRACKBAR* trackbar)
{
    if (trackbar->dragging) trackbar->value = trackbar->appliedValue;
    trackbar->dragging = 0;
}

// Every key-down steps by one, auto-repeat included; the callback also runs
// at a bound, where the value does not change.
int32_t ArrowKey(TRACKBAR* trackbar, WPARAM wParam)
{
    if (!ISENABLED(trackbar)) return 0;
    WORD key = LOWORD(wParam);
    if (key == VK_LEFT) {
        if (trackbar->value > 0) trackbar->value -= 1;
    } else if (key == VK_RIGHT) {
        if (trackbar->value < trackbar->maximum) trackbar->value += 1;
    } else {
        return 0;
    }
    return Report(trackbar);
}

int32_t TrackbarHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM)
{
    TRACKBAR* trackbar = static_cast<TRACKBAR*>(control);
    switch (message) {
    case WM_PAINT: return DRAW(trackbar);
    case WM_KILLFOCUS: CancelDrag(trackbar); return 0;
    case WM_LBUTTONDOWN:
        if (ISENABLED(trackbar) && !trackbar->dragging) {
            trackbar->dragging = 1;
            trackbar->dragPainted = 0;
            trackbar->appliedValue = trackbar->value;
        }
        return 0;
    case WM_LBUTTONUP: return Release(trackbar);
    case WM_KEYDOWN: return ArrowKey(trackbar, wParam);
    }
    return 0;
}

} // namespace

TRACKBAR::TRACKBAR()
{
    handler = TrackbarHandler;
    height = 15;
}

// The products are taken in 64 bits: they equal the 32-bit formula whenever
// that does not overflow, and stay right for maxima where it would.
uint32_t TrackbarValueAt(const RECT& rect, uint32_t maximum, int32_t cursorX)
{
    if (cursorX < rect.left) return 0;
    if (cursorX > rect.right) return maximum;
    uint32_t width = (uint32_t)(rect.right - rect.left);
    if (width == 0) return maximum; // cursor on the one column a zero-width slider has
    return (uint32_t)((uint64_t)(uint32_t)(cursorX - rect.left) * maximum / width);
}

// A slider narrower than 10 pixels keeps its thumb at the left end instead of
// letting width - 10 wrap around to a huge offset.
uint32_t TrackbarThumbOffset(int32_t width, uint32_t value, uint32_t maximum)
{
    if (maximum == 0 || width < 10) return 0;
    return (uint32_t)((uint64_t)(uint32_t)(width - 10) * value / maximum);
}

// The groove, sunk, and the raised thumb at the value.
static void TrackbarPicture(CONTROL* control, HDC dc)
{
    TRACKBAR* trackbar = static_cast<TRACKBAR*>(control);
    RECT r;
    GETRECT(trackbar, &r);

    // The value follows the cursor once per frame while dragging, never on mouse moves.
    if (trackbar->dragging) {
        trackbar->value = ValueUnderCursor(trackbar);
        trackbar->dragPainted = 1;
    }

    RECT groove = {r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    FillBox(dc, WHITE_COLOR, groove);
    BevelBox(dc, DARK_EDGE, LIGHT_EDGE, groove);

    if (trackbar->value > trackbar->maximum) trackbar->value = trackbar->maximum;
    LONG pos = (LONG)TrackbarThumbOffset(trackbar->width, trackbar->value, trackbar->maximum);
    RECT thumb = {r.left + pos + 1, r.top, r.left + pos + 9, r.bottom};
    FillBox(dc, FACE_COLOR, thumb);
    BevelBox(dc, LIGHT_EDGE, DARK_EDGE, thumb);
}

int32_t DRAW(TRACKBAR* trackbar)
{
    return DrawControl(trackbar, "TRACKBAR::DRAW GetDC", 686, TrackbarPicture);
}
