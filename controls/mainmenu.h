// mainmenu.h -- MAINMENU, the menu bar whose items open popup MENUs
//
// Item layout on a bar at R, for labels measuring cx x cy: the first box starts
// at x0 = R.left + 2, each next one at the previous x0 + cx + 11; a box spans
// x [x0, x0 + cx + 6) and y [R.top + 2, R.bottom - 2).
#pragma once

#include "controls/control.h"
#include "controls/menu.h"

struct MAINMENU : CONTROL {
    int32_t itemCount = 0;
    MENUITEM* firstItem = nullptr;
    MENUITEM* lastItem = nullptr;
    MENU* openPopup = nullptr; // the popup the bar opened last and has not let go yet
    uint8_t pressed = 0;       // the left button went down on the bar and is still held
    uint8_t pressPainted = 0;  // a paint has seen the press
    uint8_t releaseLate = 0;   // released before any paint saw the press: let go after the next one

    MAINMENU();  // visible and enabled, no items
    ~MAINMENU(); // frees the items
};

// Appends an item (MI_MARKED and MI_DISABLED have a meaning on the bar); the
// bar's size is the owner's. Returns the new itemCount, or -1 when the id is taken.
int32_t ADDITEM(MAINMENU* bar, int32_t id, const char* label, int32_t flags, MENU* popup);
MENUITEM* FINDITEM(MAINMENU* bar, int32_t id);
void CLOSEPOPUP(MAINMENU* bar);
// The menu of the open popup's cascade (the popup included) that holds the SCREEN's focus.
MENU* POPUPHASFOCUS(MAINMENU* bar);
int32_t DRAW(MAINMENU* bar);
// The box of `item` on the bar, client coordinates, as DRAW lays it out with the toolkit
// font selected into `dc`; an empty RECT when the item is not the bar's.
RECT ITEMRECT(MAINMENU* bar, HDC dc, const MENUITEM* item);
// Places `popup` where the bar opens it: under the item box.
void PLACEPOPUP(MENU* popup, const RECT& itemBox);
