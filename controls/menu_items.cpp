// menu_items.cpp -- the item list, the menu box, the look of an item and the cascade walks of MENU and MAINMENU
#include "controls/menu_items.h"

#include "controls/drawing.h"
#include "controls/palette.h"
#include "controls/screen.h"
#include "controls/text_buffer.h"

int32_t AppendMenuItem(MENUITEM** firstItem, MENUITEM** lastItem, int32_t* itemCount, int32_t id, const char* label,
                       int32_t flags, MENU* subMenu)
{
    // Ids compare on their low 8 bits, so 1 and 257 collide; on -1 the list and itemCount are left
    // as they were.
    if (FINDITEM(*firstItem, id)) return -1;
    MENUITEM* item = new MENUITEM;
    item->flags = (uint8_t)flags;
    item->id = (uint8_t)id;
    item->subMenu = subMenu;
    CopyText(item->label, sizeof item->label, label);
    *itemCount += 1;
    // A lone item is its own next and prev, which closes the ring that FINDITEM and FreeMenuItems
    // walk until they meet the first item again.
    if (!*firstItem) {
        item->next = item;
        item->prev = item;
        *firstItem = item;
    } else {
        // A later item goes between the last and the first, so the ring stays closed and the new
        // item becomes lastItem.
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
        // next is read before the item is deleted.
        MENUITEM* next = item->next;
        delete item;
        item = next;
    } while (item != firstItem);
}

void CloseLinkedMenu(MENU** link)
{
    MENU* menu = *link;
    if (!menu) return;
    // The menu is unlinked from its parent, then CLOSESUBMENUS closes the cascade below it through
    // this same function, so deeper sub-menus are hidden before this one.
    menu->parentMenu = nullptr;
    CLOSESUBMENUS(menu);
    menu->visible = 0;
    *link = nullptr;
}

MENU* FocusAlongSubMenus(MENU* first)
{
    CONTROL* focus = SCREEN.focus;
    for (MENU* m = first; m; m = m->openSubMenu)
        if (m == focus) return m;
    return nullptr;
}

int32_t ShowInFront(CONTROL* menu)
{
    menu->visible = 1;
    if (menu->parent) return TOFRONT(menu->parent, menu);
    return 0;
}

void DrawMenuBox(HDC dc, const RECT& r)
{
    FillBox(dc, FACE_COLOR, r);
    FrameBox(dc, DARK_EDGE, r);
    HPEN pen = CreatePen(PS_SOLID, 1, MENU_SHADOW);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Two L-shaped shadow lines lie one and two pixels past the frame, so with r.right = 100 they
    // fall in columns 101 and 102.
    MoveToEx(dc, r.right + 1, r.top + 1, nullptr);
    LineTo(dc, r.right + 1, r.bottom + 1);
    LineTo(dc, r.left, r.bottom + 1);
    MoveToEx(dc, r.right + 2, r.top + 2, nullptr);
    LineTo(dc, r.right + 2, r.bottom + 2);
    LineTo(dc, r.left + 1, r.bottom + 2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

ITEMLOOK ItemLook(const MENUITEM* item, const RECT& box, POINT cursor, const MENU* openMenu)
{
    // The order of the tests sets the precedence: a disabled row never turns hot, so hovering over
    // it neither highlights nor opens it.
    if (item->flags & MI_DISABLED) return ITEM_DISABLED;
    if (PtInRect(&box, cursor)) return ITEM_HOT;
    if (openMenu && openMenu == item->subMenu) return ITEM_OPEN;
    return ITEM_AT_REST;
}

void DrawItemBox(HDC dc, const MENUITEM* item, ITEMLOOK look, const RECT& box, uint8_t pressed)
{
    switch (look) {
    case ITEM_HOT:
        FillBox(dc, pressed ? MENU_SHADOW : MENU_HIGHLIGHT, box);
        FrameBox(dc, DARK_EDGE, box);
        break;
    case ITEM_OPEN: FillBox(dc, MENU_HIGHLIGHT, box); break;
    // A disabled row falls through to the resting look, so a marked one keeps its white box.
    case ITEM_DISABLED:
    case ITEM_AT_REST:
        // The check mark: a white box with a grey frame.
        if (item->flags & MI_MARKED) {
            FillBox(dc, WHITE_COLOR, box);
            FrameBox(dc, DARK_EDGE, box);
        }
        break;
    }
}

COLORREF ItemTextColour(ITEMLOOK look)
{
    return look == ITEM_DISABLED ? DARK_EDGE : BLACK_COLOR;
}
