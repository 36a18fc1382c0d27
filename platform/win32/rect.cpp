// rect.cpp -- PtInRect and SetRect
//
// RECTs are left/top inside, right/bottom outside.
#include <windows.h>

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt)
{
    if (!lprc) return FALSE;
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc) return FALSE;
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}
