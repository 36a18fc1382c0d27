// window.cpp -- WINDOW: a panel that holds controls, moved by dragging its caption bar
#include "controls/window.h"

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/palette.h"
#include "controls/text_buffer.h"

namespace {

int32_t CloseButtonClicked(ULONG_PTR userValue)
{
    reinterpret_cast<WINDOW*>(userValue)->visible = 0;
    return 0;
}

void DragStart(WINDOW* window)
{
    if (!ISENABLED(window)) return;
    RECT rect;
    GETRECT(window, &rect);
    RECT bar = CaptionBar(rect);
    POINT cursor = CursorInClient();
    if (PtInRect(&bar, cursor)) {
        window->dragX = cursor.x;
        window->dragY = cursor.y;
        window->dragging = 1;
    }
}

// The window moves once, at the release, by the cursor's whole travel; it is
// not kept on the display.
void DragEnd(WINDOW* window)
{
    if (!ISENABLED(window) || !window->dragging) return;
    window->dragging = 0;
    POINT cursor = CursorInClient();
    window->x += cursor.x - window->dragX;
    window->y += cursor.y - window->dragY;
}

int32_t WindowHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    WINDOW* window = static_cast<WINDOW*>(control);
    switch (message) {
    case WM_SETFOCUS:
        if (window->parent) return TOFRONT(window->parent, window);
        return 0;
    case WM_KILLFOCUS: window->dragging = 0; return 0;
    case WM_PAINT: return DRAW(window);
    case WM_LBUTTONDOWN: DragStart(window); return 0;
    case WM_LBUTTONUP: DragEnd(window); return 0;
    }
    return 0;
}

} // namespace

WINDOW::WINDOW()
{
    handler = WindowHandler;
    visible = 0;
    closeButton.y = 7;
    closeButton.width = 7;
    closeButton.height = 7;
    closeButton.userValue = reinterpret_cast<ULONG_PTR>(this);
    closeButton.callback = CloseButtonClicked;
    ADD(this, &closeButton);
}

int32_t SETSIZE(WINDOW* window, int32_t width, int32_t height)
{
    window->height = height;
    window->width = width;
    window->closeButton.x = width - window->closeButton.width - 5;
    return 0;
}

void SETCAPTION(WINDOW* window, const char* text)
{
    CopyText(window->caption, sizeof window->caption, text);
}

// 18 pixels high, one pixel inside the outline on the left, top and right.
RECT CaptionBar(const RECT& rect)
{
    return RECT{rect.left + 2, rect.top + 2, rect.right - 1, rect.top + 20};
}

// The raised panel, its caption bar with the caption, and the outline of a drag.
static void WindowPicture(CONTROL* control, HDC dc)
{
    WINDOW* window = static_cast<WINDOW*>(control);
    RECT r;
    GETRECT(window, &r);

    FillBox(dc, FACE_COLOR, r);
    BevelBox(dc, LIGHT_EDGE, DARK_EDGE, r);
    RECT bar = CaptionBar(r);
    FillBox(dc, ISENABLED(window) ? DARK_EDGE : LIGHT_EDGE, bar);

    SetTextColor(dc, WHITE_COLOR);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    int length = TextLength(window->caption, sizeof window->caption);
    SIZE extent = {0, 0};
    GetTextExtentPointA(dc, window->caption, length, &extent);
    TextOutA(dc, bar.left + 2, bar.top + (bar.bottom - bar.top - extent.cy) / 2, window->caption, length);
    SelectObject(dc, oldFont);
    DeleteObject(font);

    // While dragging only a dotted outline follows the cursor; the window stays put.
    if (window->dragging) {
        POINT cursor = CursorInClient();
        LONG dx = cursor.x - window->dragX;
        LONG dy = cursor.y - window->dragY;
        RECT outline = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        DrawFocusRect(dc, &outline);
    }
}

int32_t DRAW(WINDOW* window)
{
    return DrawControl(window, "WINDOW::DRAW GetDC", 860, WindowPicture);
}
