// label.cpp -- LABEL: a line of text that names or tells, drawn over whatever lies beneath it
#include "controls/label.h"

#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/palette.h"
#include "controls/text_buffer.h"

namespace {

// Only WM_PAINT does anything, by drawing the label; every other message is ignored and returns 0.
int32_t LabelHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    if (message == WM_PAINT) return DRAW(static_cast<LABEL*>(control));
    return 0;
}

void LabelPicture(CONTROL* control, HDC dc)
{
    LABEL* label = static_cast<LABEL*>(control);
    // With textOf set, the owner rewrites the text at every paint; the zero put in the last byte
    // keeps it terminated even when the callback fills all 32 bytes.
    if (label->textOf) {
        label->textOf(label->userValue, label->text, sizeof label->text);
        label->text[sizeof label->text - 1] = '\0';
    }
    RECT r;
    GETRECT(label, &r);
    SetTextColor(dc, ISENABLED(label) ? BLACK_COLOR : DARK_EDGE);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int length = TextLength(label->text, sizeof label->text);
    SIZE extent = {0, 0};
    GetTextExtentPointA(dc, label->text, length, &extent);
    // Vertical centring uses integer division, so a height of 20 and a text height of 13 put the
    // top at r.top + 3; ETO_CLIPPED keeps a longer text inside r.
    ExtTextOutA(dc, r.left, r.top + (label->height - extent.cy) / 2, ETO_CLIPPED, &r, label->text, (UINT)length,
                nullptr);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

} // namespace

LABEL::LABEL()
{
    handler = LabelHandler;
}

void SETTEXT(LABEL* label, const char* text)
{
    CopyText(label->text, sizeof label->text, text);
}

int32_t DRAW(LABEL* label)
{
    return DrawControl(label, "LABEL::DRAW GetDC", 53, LabelPicture);
}
