// mainmenu.cpp -- MAINMENU: the menu bar, opening its items' popups under a held button
#include "controls/mainmenu.h"

#include "app/main_window.h"
#include "controls/draw_control.h"
#include "controls/drawing.h"
#include "controls/menu_items.h"
#include "controls/screen.h"
#include "controls/text_buffer.h"

int32_t ADDITEM(MAINMENU* bar, int32_t id, const char* label, int32_t flags, MENU* popup)
{
    return AppendMenuItem(&bar->firstItem, &bar->lastItem, &bar->itemCount, id, label, flags, popup);
}

MENUITEM* FINDITEM(MAINMENU* bar, int32_t id)
{
    return FINDITEM(bar->firstItem, id);
}

void CLOSEPOPUP(MAINMENU* bar)
{
    CloseLinkedMenu(&bar->openPopup);
}

MENU* POPUPHASFOCUS(MAINMENU* bar)
{
    return FocusAlongSubMenus(bar->openPopup);
}

namespace {

int32_t MainMenuHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    MAINMENU* bar = static_cast<MAINMENU*>(control);
    switch (message) {
    case WM_SETFOCUS: return ShowInFront(bar);
    case WM_KILLFOCUS:
        // The SCREEN already holds the new focus: a click into the popup keeps it open.
        bar->pressed = 0;
        bar->releaseLate = 0;
        if (bar->openPopup && !POPUPHASFOCUS(bar)) CLOSEPOPUP(bar);
        return 0;
    case WM_PAINT: return DRAW(bar);
    case WM_LBUTTONDOWN:
        bar->pressed = 1;
        bar->pressPainted = 0;
        bar->releaseLate = 0;
        return 0;
    case WM_LBUTTONUP:
        // Popups open while painting: a click quicker than a frame (a tap)
        // stays pressed for one paint, so that it opens its popup too.
        if (bar->pressed && !bar->pressPainted)
            bar->releaseLate = 1;
        else
            bar->pressed = 0;
        return 0;
    }
    return 0;
}

// Opens `popup` (or nothing) as the bar's popup, below the item box.
void SwitchPopup(MAINMENU* bar, MENU* popup, const RECT& box)
{
    CLOSEPOPUP(bar);
    bar->openPopup = popup;
    if (!popup) return;
    PLACEPOPUP(popup, box);
    popup->visible = 1;
    TOFRONT(&SCREEN, popup);
}

constexpr LONG ITEM_SPACING = 5; // pixels between one item's box and the next

// The box of an item whose label measures `extent`, at left edge x0 on a bar at `bar`.
RECT ItemBox(const RECT& bar, LONG x0, SIZE extent)
{
    return RECT{x0, bar.top + 2, x0 + extent.cx + 6, bar.bottom - 2};
}

} // namespace

void PLACEPOPUP(MENU* popup, const RECT& itemBox)
{
    popup->x = itemBox.left;
    popup->y = itemBox.bottom;
}

RECT ITEMRECT(MAINMENU* bar, HDC dc, const MENUITEM* target)
{
    RECT r;
    GETRECT(bar, &r);
    LONG x0 = r.left + 2;
    MENUITEM* item = bar->firstItem;
    for (int index = 0; index < bar->itemCount && item; ++index, item = item->next) {
        SIZE extent = {0, 0};
        GetTextExtentPointA(dc, item->label, TextLength(item->label, sizeof item->label), &extent);
        RECT box = ItemBox(r, x0, extent);
        if (item == target) return box;
        x0 = box.right + ITEM_SPACING;
    }
    return RECT{0, 0, 0, 0};
}

MAINMENU::MAINMENU()
{
    handler = MainMenuHandler;
}

MAINMENU::~MAINMENU()
{
    FreeMenuItems(firstItem);
}

// Popups open and switch here, while painting; the button messages only set
// and clear `pressed`.
static void MainMenuPicture(CONTROL* control, HDC dc)
{
    MAINMENU* bar = static_cast<MAINMENU*>(control);
    RECT r;
    GETRECT(bar, &r);
    POINT cursor = CursorInClient();

    DrawMenuBox(dc, r);

    HFONT font = CreateToolkitFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    LONG centre = r.top + (r.bottom - r.top) / 2;
    LONG x0 = r.left + 2;
    MENUITEM* item = bar->firstItem;
    for (int index = 0; index < bar->itemCount && item; ++index, item = item->next) {
        int length = TextLength(item->label, sizeof item->label);
        SIZE extent = {0, 0};
        GetTextExtentPointA(dc, item->label, length, &extent);
        RECT box = ItemBox(r, x0, extent);
        const ITEMLOOK look = ItemLook(item, box, cursor, bar->openPopup);
        DrawItemBox(dc, item, look, box, bar->pressed);
        if (look == ITEM_HOT && bar->pressed && bar->openPopup != item->subMenu) SwitchPopup(bar, item->subMenu, box);
        // A popup that closed itself is let go once the cursor is off its item.
        if (look == ITEM_OPEN && !bar->openPopup->visible) bar->openPopup = nullptr;

        SetTextColor(dc, ItemTextColour(look));
        ExtTextOutA(dc, x0 + 3, centre - extent.cy / 2, ETO_CLIPPED, &box, item->label, (UINT)length, nullptr);
        x0 = box.right + ITEM_SPACING;
    }

    SelectObject(dc, oldFont);
    DeleteObject(font);
    if (bar->pressed) bar->pressPainted = 1;
    if (bar->releaseLate) bar->pressed = bar->releaseLate = 0;
}

int32_t DRAW(MAINMENU* bar)
{
    return DrawControl(bar, "MAINMENU::DRAW GetDC", 1665, MainMenuPicture);
}
