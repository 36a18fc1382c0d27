// button.cpp -- BUTTON: a push button with a centred label that calls back when clicked
#include "controls/button.h"

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/palette.h"
#include "controls/text_buffer.h"

namespace {

void Press(BUTTON* button)
{
    if (ISENABLED(button)) button->pressed = 1;
}

// A mouse release completes the click only over the button; the focus rules
// deliver it here wherever the cursor is.
int32_t MouseRelease(BUTTON* button)
{
    if (!ISENABLED(button) || !button->pressed) return 0;
    button->pressed = 0;
    RECT rect;
    GETRECT(button, &rect);
    POINT cursor = CursorInClient();
    if (PtInRect(&rect, cursor) && button->callback) return button->callback(button->userValue);
    return 0;
}

// A key release completes the click wherever the cursor is.
int32_t KeyRelease(BUTTON* button)
{
    if (!ISENABLED(button) || !button->pressed) return 0;
    button->pressed = 0;
    if (button->callback) return button->callback(button->userValue);
    return 0;
}

bool IsClickKey(WPARAM key)
{
    return key == VK_RETURN || key == VK_SPACE;
}

int32_t ButtonHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM)
{
    BUTTON* button = static_cast<BUTTON*>(control);
    switch (message) {
    case WM_PAINT: return DRAW(button);
    case WM_KILLFOCUS: button->pressed = 0; return 0;
    case WM_LBUTTONDOWN: Press(button); return 0;
    case WM_LBUTTONUP: return MouseRelease(button);
    case WM_KEYDOWN:
        if (IsClickKey(wParam)) Press(button);
        return 0;
    case WM_KEYUP:
        if (IsClickKey(wParam)) return KeyRelease(button);
        return 0;
    }
    return 0;
}

} // namespace

BUTTON::BUTTON()
{
    handler = ButtonHandler;
}

void SETLABEL(BUTTON* button, const char* text)
{
    CopyText(button->label, sizeof button->label, text);
}

// Raised, or sunk while pressed or latched, or flat and grey while disabled; the label centred.
static void ButtonPicture(CONTROL* control, HDC dc)
{
    BUTTON* button = static_cast<BUTTON*>(control);
    RECT r;
    GETRECT(button, &r);

    // A latched button is pushed in on a white face, as a marked menu row is white.
    FillBox(dc, button->latched ? WHITE_COLOR : FACE_COLOR, r);
    if (ISENABLED(button)) {
        if (button->pressed || button->latched)
            BevelBox(dc, DARK_EDGE, LIGHT_EDGE, r);
        else
            BevelBox(dc, LIGHT_EDGE, DARK_EDGE, r);
        SetTextColor(dc, BLACK_COLOR);
    } else {
        // A disabled button is flat and never looks pressed.
        FrameBox(dc, LIGHT_EDGE, r);
        SetTextColor(dc, DARK_EDGE);
    }

    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    int length = TextLength(button->label, sizeof button->label);
    SIZE extent = {0, 0};
    GetTextExtentPointA(dc, button->label, length, &extent);
    int textX = r.left + (button->width - extent.cx) / 2;
    int textY = r.top + (button->height - extent.cy) / 2;
    RECT clip = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    ExtTextOutA(dc, textX, textY, ETO_CLIPPED, &clip, button->label, (UINT)length, nullptr);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

int32_t DRAW(BUTTON* button)
{
    return DrawControl(button, "BUTTON::DRAW GetDC", 521, ButtonPicture);
}
