// drawing.cpp -- FillBox, FrameBox, BevelBox and the toolkit font, on a GDI device context
#include "controls/drawing.h"

#include "controls/palette.h"

void FillBox(HDC dc, COLORREF colour, RECT rect)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point; ending where the outline began closes it.
void FrameBox(HDC dc, COLORREF colour, RECT rect)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, rect.right, rect.top, nullptr);
    LineTo(dc, rect.right, rect.bottom);
    LineTo(dc, rect.left, rect.bottom);
    LineTo(dc, rect.left, rect.top);
    LineTo(dc, rect.right, rect.top);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Right and bottom first in the second colour, then left and top in the first:
// each corner takes the colour of the line that starts there.
void BevelBox(HDC dc, COLORREF topLeft, COLORREF bottomRight, RECT rect)
{
    HPEN pen = CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, rect.right, rect.top, nullptr);
    LineTo(dc, rect.right, rect.bottom);
    LineTo(dc, rect.left, rect.bottom);
    SelectObject(dc, previous);
    DeleteObject(pen);

    pen = CreatePen(PS_SOLID, 1, topLeft);
    previous = SelectObject(dc, pen);
    LineTo(dc, rect.left, rect.top);
    LineTo(dc, rect.right, rect.top);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

HFONT CreateToolkitFont()
{
    return CreateFontA(TOOLKIT_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       TOOLKIT_FONT_FACE);
}
