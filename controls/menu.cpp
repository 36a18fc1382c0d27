// menu.cpp -- MENU: a popup menu that highlights, cascades and reports the chosen row
//
// Sections: the item list (shared with MAINMENU), the cascade links, the
// handler, DRAW.
#include "controls/menu.h"

#include <ddraw.h>

#include "controls/drawing.h"
#include "controls/palette.h"
#include "controls/screen.h"
#include "controls/text_buffer.h"
#include "draw/display.h"
#include "shell/app.h"
#include "shell/log.h"

// ---------------------------------------------------------------- the item list

MENUITEM* FINDITEM(MENUITEM* firstItem, int32_t id)
{
    if (!firstItem) return nullptr;
    uint8_t key = (uint8_t)id;
    MENUITEM* item = firstItem;
    do {
        if (item->id == key) return item;
        item = item->next;
    } while (item != firstItem);
    return nullptr;
}

MENUITEM* FINDITEM(MENU* menu, int32_t id)
{
    return FINDITEM(menu->firstItem, id);
}

int32_t AppendMenuItem(MENUITEM** firstItem, MENUITEM** lastItem, int32_t* itemCount, int32_t id, const char* label,
                       int32_t flags, MENU* subMenu)
{
    if (FINDITEM(*firstItem, id)) return -1;
    MENUITEM* item = new MENUITEM;
    item->flags = (uint8_t)flags;
    item->id = (uint8_t)id;
    item->subMenu = subMenu;
    CopyText(item->label, sizeof item->label, label);
    *itemCount += 1;
    if (!*firstItem) {
        item->next = item;
        item->prev = item;
        *firstItem = item;
    } else {
        item->next = *firstItem;
        item->prev = *lastItem;
        (*lastItem)->next = item;
        (*firstItem)->prev = item;
    }
    *lastItem = item;
    return *itemCount;
}

void FreeMenuItems(MENUITEM* firstItem)
{
    if (!firstItem) return;
    MENUITEM* item = firstItem;
    do {
        MENUITEM* next = item->next;
        delete item;
        item = next;
    } while (item != firstItem);
}

int32_t ADDITEM(MENU* menu, int32_t id, const char* label, int32_t flags, MENU* subMenu)
{
    int32_t count = AppendMenuItem(&menu->firstItem, &menu->lastItem, &menu->itemCount, id, label, flags, subMenu);
    if (count >= 0) RESIZE(menu);
    return count;
}

void RESIZE(MENU* menu)
{
    menu->width = menu->itemWidth + 2 * MENU_MARGIN;
    menu->height = menu->itemCount * MENU_ROW_HEIGHT + 2 * MENU_MARGIN;
}

namespace {

RECT RowRect(const MENU* menu, const RECT& menuRect, int row)
{
    LONG top = menuRect.top + MENU_MARGIN + MENU_ROW_HEIGHT * row;
    return RECT{menuRect.left + MENU_MARGIN, top, menuRect.left + MENU_MARGIN + menu->itemWidth,
                top + MENU_ROW_HEIGHT};
}

POINT CursorInClient()
{
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(mainWindow, &cursor);
    return cursor;
}

} // namespace

MENUITEM* ITEMAT(MENU* menu, int32_t x, int32_t y)
{
    if (!menu->firstItem) return nullptr;
    RECT r;
    GETRECT(menu, &r);
    POINT point = {x, y};
    MENUITEM* item = menu->firstItem;
    int row = 0;
    do {
        RECT q = RowRect(menu, r, row);
        if (PtInRect(&q, point)) return (item->flags & MI_DISABLED) ? nullptr : item;
        item = item->next;
        ++row;
    } while (item != menu->firstItem);
    return nullptr;
}

// ---------------------------------------------------------------- the cascade links

void CLOSESUBMENUS(MENU* menu)
{
    MENU* sub = menu->openSubMenu;
    if (!sub) return;
    sub->parentMenu = nullptr;
    CLOSESUBMENUS(sub);
    sub->visible = 0;
    menu->openSubMenu = nullptr;
}

void CLOSEPARENTS(MENU* menu)
{
    MENU* parent = menu->parentMenu;
    if (!parent) return;
    parent->openSubMenu = nullptr;
    CLOSEPARENTS(parent);
    parent->visible = 0;
    menu->parentMenu = nullptr;
}

MENU* CHAINHASFOCUS(MENU* menu)
{
    CONTROL* focus = SCREEN.focus;
    for (MENU* m = menu->parentMenu; m; m = m->parentMenu)
        if (m == focus) return m;
    for (MENU* m = menu->openSubMenu; m; m = m->openSubMenu)
        if (m == focus) return m;
    return nullptr;
}

// ---------------------------------------------------------------- the handler

namespace {

void CloseCascade(MENU* menu)
{
    CLOSEPARENTS(menu);
    CLOSESUBMENUS(menu);
    menu->visible = 0;
}

// Chooses the row under the cursor: the cascade closes first, then the callback runs.
int32_t Release(MENU* menu)
{
    if (!menu->pressed) return 0;
    menu->pressed = 0;
    POINT cursor = CursorInClient();
    MENUITEM* item = ITEMAT(menu, cursor.x, cursor.y);
    if (!item || item->subMenu || (item->flags & MI_SEPARATOR)) return 0;
    CloseCascade(menu);
    // The SCREEN hands the focus to its default at the next message.
    if (SCREEN.focus == menu) SCREEN.focus = nullptr;
    if (menu->callback) return menu->callback(menu->userValue, item->id);
    return 0;
}

int32_t MenuHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    MENU* menu = static_cast<MENU*>(control);
    switch (message) {
    case WM_SETFOCUS:
        menu->visible = 1;
        if (menu->parent) return TOFRONT(menu->parent, menu);
        return 0;
    case WM_KILLFOCUS:
        // The SCREEN already holds the new focus: moving inside the cascade keeps it open.
        menu->pressed = 0;
        if (!CHAINHASFOCUS(menu)) CloseCascade(menu);
        return 0;
    case WM_PAINT:
        return DRAW(menu);
    case WM_LBUTTONDOWN:
        menu->pressed = 1;
        return 0;
    case WM_LBUTTONUP:
        return Release(menu);
    }
    return 0;
}

} // namespace

bool ISMENU(const CONTROL* control)
{
    return control->handler == MenuHandler;
}

MENU::MENU()
{
    handler = MenuHandler;
    visible = 0;
}

MENU::~MENU()
{
    FreeMenuItems(firstItem);
}

// ---------------------------------------------------------------- DRAW

void DrawMenuShadow(HDC dc, const RECT& r)
{
    HPEN pen = CreatePen(PS_SOLID, 1, MENU_SHADOW);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, r.right + 1, r.top + 1, nullptr);
    LineTo(dc, r.right + 1, r.bottom + 1);
    LineTo(dc, r.left, r.bottom + 1);
    MoveToEx(dc, r.right + 2, r.top + 2, nullptr);
    LineTo(dc, r.right + 2, r.bottom + 2);
    LineTo(dc, r.left + 1, r.bottom + 2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

namespace {

// Keeps the menu on the display, with room for its shadow; a sub-menu flips
// to the left of its parent and moves up by its own height.
void KeepOnDisplay(MENU* menu)
{
    LONG displayWidth = displayMode.width;
    LONG displayHeight = displayMode.height;
    RECT r;
    GETRECT(menu, &r);
    if (r.right + 3 > displayWidth) {
        if (menu->parentMenu)
            menu->x = menu->parentMenu->x - menu->width;
        else
            menu->x = displayWidth - menu->width - 3;
        GETRECT(menu, &r);
    }
    if (r.bottom + 3 > displayHeight) {
        if (menu->parentMenu)
            menu->y = menu->y - menu->height;
        else
            menu->y = displayHeight - menu->height - 3;
    }
}

void OpenSubMenu(MENU* menu, MENU* sub, const RECT& menuRect, const RECT& row)
{
    menu->openSubMenu = sub;
    sub->parentMenu = menu;
    sub->visible = 1;
    sub->x = menuRect.right - 3;
    sub->y = row.top;
    TOFRONT(&SCREEN, sub);
}

void DrawSeparator(HDC dc, const RECT& row, LONG centre)
{
    HPEN pen = CreatePen(PS_SOLID, 1, DARK_EDGE);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, row.left, centre, nullptr);
    LineTo(dc, row.right, centre);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawRowText(HDC dc, const MENUITEM* item, const RECT& row, LONG centre, COLORREF textColour)
{
    int length = TextLength(item->label, sizeof item->label);
    SIZE extent = {0, 0};
    GetTextExtentPointA(dc, item->label, length, &extent);
    SetTextColor(dc, textColour);
    LONG top = centre - extent.cy / 2;
    ExtTextOutA(dc, row.left + 3, top, ETO_CLIPPED, &row, item->label, (UINT)length, nullptr);
    if (item->subMenu) {
        static const char arrow[] = "\xBB"; // right-pointing double angle quotation mark, code page 1252
        SIZE arrowExtent = {0, 0};
        GetTextExtentPointA(dc, arrow, 1, &arrowExtent);
        TextOutA(dc, row.right - arrowExtent.cx - 3, top, arrow, 1);
    }
}

} // namespace

int32_t DRAW(MENU* menu)
{
    if (!ISVISIBLE(menu)) return 0;
    HDC dc;
    HRESULT result = DDSBackBuffer->GetDC(&dc);
    if (FAILED(result)) {
        ReportFailure("MENU::DRAW GetDC", result, "controls", 1253);
        return result;
    }
    KeepOnDisplay(menu);
    RECT r;
    GETRECT(menu, &r);
    POINT cursor = CursorInClient();

    FillBox(dc, FACE_COLOR, r);
    FrameBox(dc, DARK_EDGE, r);
    DrawMenuShadow(dc, r);

    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    MENUITEM* item = menu->firstItem;
    for (int row = 0; row < menu->itemCount && item; ++row, item = item->next) {
        RECT q = RowRect(menu, r, row);
        LONG centre = r.top + 10 + MENU_ROW_HEIGHT * row;
        COLORREF textColour = BLACK_COLOR;
        bool marked = (item->flags & MI_MARKED) != 0;
        if (item->flags & MI_DISABLED) {
            textColour = DARK_EDGE;
            if (marked) {
                FillBox(dc, WHITE_COLOR, q);
                FrameBox(dc, DARK_EDGE, q);
            }
        } else if (PtInRect(&q, cursor)) {
            if (item->flags & MI_SEPARATOR) {
                CLOSESUBMENUS(menu);
            } else {
                FillBox(dc, menu->pressed ? MENU_SHADOW : MENU_HIGHLIGHT, q);
                FrameBox(dc, DARK_EDGE, q);
                // Resting on a row opens its sub-menu, without a click or the focus.
                if (menu->openSubMenu != item->subMenu) {
                    CLOSESUBMENUS(menu);
                    if (item->subMenu) OpenSubMenu(menu, item->subMenu, r, q);
                }
            }
        } else if (menu->openSubMenu && menu->openSubMenu == item->subMenu) {
            FillBox(dc, MENU_HIGHLIGHT, q); // the row that owns the open sub-menu
        } else if (marked) {
            FillBox(dc, WHITE_COLOR, q);
            FrameBox(dc, DARK_EDGE, q);
        }

        if (item->flags & MI_SEPARATOR)
            DrawSeparator(dc, q, centre);
        else
            DrawRowText(dc, item, q, centre, textColour);
    }

    SelectObject(dc, oldFont);
    DeleteObject(font);
    return DDSBackBuffer->ReleaseDC(dc);
}
