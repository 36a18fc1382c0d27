// menu.h -- MENU, the popup menu with cascaded sub-menus, and MENUITEM, its row
//
// Every MENU is a direct child of the SCREEN, so its x and y are client
// coordinates. Row i of a menu at R spans x [R.left + 2, R.left + 2 + itemWidth)
// and y [R.top + 2 + 16 i, R.top + 18 + 16 i).
#pragma once

#include "controls/control.h"

struct MENU;

// MENUITEM flags (bit value 1 is not used).
constexpr uint8_t MI_MARKED = 2;    // check mark: a white row with a grey frame
constexpr uint8_t MI_DISABLED = 4;  // grey text; never highlighted, opened or chosen
constexpr uint8_t MI_SEPARATOR = 8; // a horizontal line instead of text

constexpr int MENUITEM_LABEL_SIZE = 32;    // 31 characters and the terminating zero
constexpr int MENUITEM_SHORTCUT_SIZE = 16; // 15 characters and the terminating zero
constexpr int MENU_ROW_HEIGHT = 16;        // pixels
constexpr int MENU_MARGIN = 2;             // pixels between the frame and the rows

// One row of a MENU or one item of a MAINMENU, in a circular doubly linked
// list owned by the menu.
struct MENUITEM {
    char label[MENUITEM_LABEL_SIZE] = {}; // empty for separators
    uint8_t flags = 0;
    uint8_t id = 0;           // unique within one menu; what the callback receives
    MENUITEM* next = nullptr; // the last item's next is the first
    MENUITEM* prev = nullptr; // the first item's prev is the last
    MENU* subMenu = nullptr;  // not owned: the menu this row opens (on the bar: its popup)
    // A menu row's key, right-aligned in the row; empty: none.
    char shortcut[MENUITEM_SHORTCUT_SIZE] = {};
};

// Called with (userValue, the chosen row's id) after the cascade has closed.
typedef int32_t (*MENUCALLBACK)(ULONG_PTR userValue, uint32_t id);
// Called before every paint of the open menu, so that the owner can bring its
// rows up to date (grey a command that cannot run now).
typedef void (*MENUPREPARE)(MENU* menu);

struct MENU : CONTROL {
    int32_t itemCount = 0;
    MENUCALLBACK callback = nullptr;
    ULONG_PTR userValue = 0;
    MENUITEM* firstItem = nullptr;
    MENUITEM* lastItem = nullptr;
    uint8_t pressed = 0;           // the left button went down on this menu and is still held
    int32_t itemWidth = 80;        // pixels of the text column; takes effect at the next ADDITEM
    MENU* openSubMenu = nullptr;   // the sub-menu this menu opened and is still linked to
    MENU* parentMenu = nullptr;    // the menu that opened this one
    MENUPREPARE prepare = nullptr; // asked before every paint while the menu is open

    MENU();  // hidden, no items
    ~MENU(); // frees the items
};

// Appends a row (low 8 bits of id and flags are stored; the label is cut at
// 31 characters). Returns the new itemCount, or -1 when the id is taken.
int32_t ADDITEM(MENU* menu, int32_t id, const char* label, int32_t flags, MENU* subMenu);
// The first item of the list starting at `firstItem` whose id equals the low 8 bits of `id`.
MENUITEM* FINDITEM(MENUITEM* firstItem, int32_t id);
MENUITEM* FINDITEM(MENU* menu, int32_t id);
void RESIZE(MENU* menu);
// Copies at most 15 characters of `text` as the row's shortcut text.
void SETSHORTCUT(MENUITEM* item, const char* text);
// Row `row`'s rectangle, client coordinates, where the menu lies now.
RECT ROWRECT(MENU* menu, int32_t row);
// The enabled row containing the client point, or nullptr (also for a disabled row).
MENUITEM* ITEMAT(MENU* menu, int32_t x, int32_t y);
void CLOSESUBMENUS(MENU* menu);
void CLOSEPARENTS(MENU* menu);
// The menu of this menu's cascade (not the menu itself) that holds the SCREEN's focus.
MENU* CHAINHASFOCUS(MENU* menu);
int32_t DRAW(MENU* menu);
// True for a control of the MENU class.
bool ISMENU(const CONTROL* control);
