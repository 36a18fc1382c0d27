// menu.cpp -- MENU: a popup menu that highlights, cascades and reports the chosen row
//
// Sections: the item list, the cascade links, the handler, DRAW. What the
// menu bar shares with it is in menu_items.cpp.
#include "controls/menu.h"

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/menu_items.h"
#include "controls/palette.h"
#include "controls/screen.h"
#include "controls/text_buffer.h"
#include "draw/display.h"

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

void SETSHORTCUT(MENUITEM* item, const char* text)
{
    CopyText(item->shortcut, sizeof item->shortcut, text);
}

namespace {

RECT RowRect(const MENU* menu, const RECT& menuRect, int row)
{
    LONG top = menuRect.top + MENU_MARGIN + MENU_ROW_HEIGHT * row;
    return RECT{menuRect.left + MENU_MARGIN, top, menuRect.left + MENU_MARGIN + menu->itemWidth, top + MENU_ROW_HEIGHT};
}

} // namespace

RECT ROWRECT(MENU* menu, int32_t row)
{
    RECT r;
    GETRECT(menu, &r);
    return RowRect(menu, r, row);
}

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
    CloseLinkedMenu(&menu->openSubMenu);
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
    return FocusAlongSubMenus(menu->openSubMenu);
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
    case WM_SETFOCUS: return ShowInFront(menu);
    case WM_KILLFOCUS:
        // The SCREEN already holds the new focus: moving inside the cascade keeps it open.
        menu->pressed = 0;
        if (!CHAINHASFOCUS(menu)) CloseCascade(menu);
        return 0;
    case WM_PAINT: return DRAW(menu);
    case WM_LBUTTONDOWN: menu->pressed = 1; return 0;
    case WM_LBUTTONUP: return Release(menu);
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
    const int shortcutLength = TextLength(item->shortcut, sizeof item->shortcut);
    if (shortcutLength > 0) {
        SIZE shortcutExtent = {0, 0};
        GetTextExtentPointA(dc, item->shortcut, shortcutLength, &shortcutExtent);
        TextOutA(dc, row.right - shortcutExtent.cx - 3, top, item->shortcut, shortcutLength);
    }
    if (item->subMenu) {
        static const char arrow[] = "\xBB"; // right-pointing double angle quotation mark, code page 1252
        SIZE arrowExtent = {0, 0};
        GetTextExtentPointA(dc, arrow, 1, &arrowExtent);
        TextOutA(dc, row.right - arrowExtent.cx - 3, top, arrow, 1);
    }
}

// The box, then each row in its look; resting on a row opens its sub-menu.
void MenuPicture(CONTROL* control, HDC dc)
{
    MENU* menu = static_cast<MENU*>(control);
    KeepOnDisplay(menu);
    RECT r;
    GETRECT(menu, &r);
    POINT cursor = CursorInClient();

    DrawMenuBox(dc, r);

    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    MENUITEM* item = menu->firstItem;
    for (int row = 0; row < menu->itemCount && item; ++row, item = item->next) {
        RECT q = RowRect(menu, r, row);
        LONG centre = r.top + 10 + MENU_ROW_HEIGHT * row;
        const ITEMLOOK look = ItemLook(item, q, cursor, menu->openSubMenu);
        if (look == ITEM_HOT && (item->flags & MI_SEPARATOR)) {
            CLOSESUBMENUS(menu); // a separator is never highlighted
        } else {
            DrawItemBox(dc, item, look, q, menu->pressed);
            // Resting on a row opens its sub-menu, without a click or the focus.
            if (look == ITEM_HOT && menu->openSubMenu != item->subMenu) {
                CLOSESUBMENUS(menu);
                if (item->subMenu) OpenSubMenu(menu, item->subMenu, r, q);
            }
        }

        if (item->flags & MI_SEPARATOR)
            DrawSeparator(dc, q, centre);
        else
            DrawRowText(dc, item, q, centre, ItemTextColour(look));
    }

    SelectObject(dc, oldFont);
    DeleteObject(font);
}

} // namespace

int32_t DRAW(MENU* menu)
{
    if (menu->prepare && ISVISIBLE(menu)) menu->prepare(menu);
    return DrawControl(menu, "MENU::DRAW GetDC", 1253, MenuPicture);
}
