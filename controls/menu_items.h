// menu_items.h -- what MENU and MAINMENU share: the circular item list, the menu box, an item's look, the cascade
#pragma once

#include <windows.h>
#include <stdint.h>

#include "controls/menu.h"

// Appends an item to a circular item list, or returns -1 when the id is
// taken; `itemCount` is incremented on success and returned.
int32_t AppendMenuItem(MENUITEM** firstItem, MENUITEM** lastItem, int32_t* itemCount, int32_t id, const char* label,
                       int32_t flags, MENU* subMenu);
// Frees every item of a circular item list.
void FreeMenuItems(MENUITEM* firstItem);

// Closes the menu `*link` names (a menu's open sub-menu, the bar's open popup)
// with every sub-menu it opened, unlinks it from its parent menu and clears `*link`.
void CloseLinkedMenu(MENU** link);
// The first menu from `first` along openSubMenu that holds the SCREEN's focus, or nullptr.
MENU* FocusAlongSubMenus(MENU* first);
// A menu or the bar taking the focus: shown, and in front of its siblings.
// TOFRONT's result, or 0 without a parent.
int32_t ShowInFront(CONTROL* menu);

// The face, the grey frame and the two-pixel drop shadow outside `rect`.
void DrawMenuBox(HDC dc, const RECT& rect);

// How a row of a menu or an item of the bar shows, in order of precedence.
enum ITEMLOOK {
    ITEM_DISABLED, // grey text; the marked box when marked
    ITEM_HOT,      // under the cursor: highlighted, darker while the button is held
    ITEM_OPEN,     // its menu is the one open: a plain highlight
    ITEM_AT_REST,  // the marked box when marked
};
// The look of `item` with its box at `box`, the cursor at `cursor` (client
// coordinates) and `openMenu` the menu its owner has open.
ITEMLOOK ItemLook(const MENUITEM* item, const RECT& box, POINT cursor, const MENU* openMenu);
// Paints the item's box for its look; `pressed`: the owner's button is held.
void DrawItemBox(HDC dc, const MENUITEM* item, ITEMLOOK look, const RECT& box, uint8_t pressed);
// Black, or grey for a disabled item.
COLORREF ItemTextColour(ITEMLOOK look);
