// menu_layout.cpp -- the editor's menus composed in-process and measured by the toolkit
#include "tests/support/menu_layout.h"

#include "controls/drawing.h"
#include "controls/mainmenu.h"
#include "controls/menu.h"
#include "controls/menu_items.h"
#include "draw/display.h"
#include "landscape/landscape.h"
#include "shell/editor_menus.h"
#include "shell/save_command.h"
#include "shell/tools_mode.h"
#include "tests/support/display_fixture.h"

#include <gtest/gtest.h>

namespace qmtest {

namespace {

// The composition only adds rows (a row whose id is taken is refused), so each
// set is composed from empty menus.
void EmptyMenus()
{
    // Frees each popup's rows and resets its list ends and count, so the composition that follows
    // starts from nothing and none of its rows is refused for an id already taken.
    for (MENU* menu : {&FileMenu, &EditMenu, &ViewMenu, &OptionsMenu, &AboutMenu}) {
        FreeMenuItems(menu->firstItem);
        menu->firstItem = menu->lastItem = nullptr;
        menu->itemCount = 0;
        RESIZE(menu);
    }
    // The bar's own items are cleared as well, since the composition adds them anew.
    FreeMenuItems(MenuBar.firstItem);
    MenuBar.firstItem = MenuBar.lastItem = nullptr;
    MenuBar.itemCount = 0;
}

// The editor's menus as the command line's keywords compose them; the
// keywords' switches and what ComposeTools sets are put back afterwards.
void Compose(Menus menus)
{
    EmptyMenus();
    // Saved before the switches change, so the process's own settings come back once the menus are
    // measured.
    const uint8_t save = saveMode, tools = toolsMode, landscapeTools = LANDSCAPE.tools.on;
    const MENUCALLBACK viewCallback = ViewMenu.callback, editCallback = EditMenu.callback;
    const MENUPREPARE editPrepare = EditMenu.prepare;
    // Both switches are 1 only for kSaveAndTools and 0 for the original editor.
    saveMode = toolsMode = menus == Menus::kSaveAndTools ? 1 : 0;
    ComposeEditorMenus();
    // toolsMode here is the value just set for `menus`, not the one saved above.
    if (toolsMode) ComposeTools();
    saveMode = save;
    toolsMode = tools;
    LANDSCAPE.tools.on = landscapeTools;
    ViewMenu.callback = viewCallback;
    EditMenu.callback = editCallback;
    EditMenu.prepare = editPrepare;
}

std::vector<BarItemLayout> Measure(Menus menus)
{
    std::vector<BarItemLayout> items;
    HDC dc;
    // When the display cannot be opened or its DC cannot be got, nothing is measured and the empty
    // list comes back, which makes qm-menu-layout exit with 1; CloseTestDisplay runs either way.
    if (OpenTestDisplay(640, 480) == 0 && SUCCEEDED(DDSBackBuffer->GetDC(&dc))) {
        ResetScreen();
        Compose(menus);
        // The toolkit's font is selected into the DC that ITEMRECT is given, and the old object is
        // put back and the font deleted once every item is measured.
        HFONT font = CreateToolkitFont();
        HGDIOBJ old = SelectObject(dc, font);
        MENUITEM* item = MenuBar.firstItem;
        // Walks the bar's linked list for itemCount steps, so entries come out in list order, left
        // to right.
        for (int i = 0; i < MenuBar.itemCount; ++i, item = item->next) {
            BarItemLayout entry{item->label, ITEMRECT(&MenuBar, dc, item), RECT{}, {}};
            if (MENU* popup = item->subMenu) {
                // The popup is placed against its bar item's box first, so its frame and its rows'
                // rectangles follow from that placement.
                PLACEPOPUP(popup, entry.box);
                GETRECT(popup, &entry.popup);
                MENUITEM* row = popup->firstItem;
                for (int r = 0; r < popup->itemCount; ++r, row = row->next)
                    entry.rows.push_back(MenuRowLayout{row->label, ROWRECT(popup, r)});
            }
            items.push_back(entry);
        }
        SelectObject(dc, old);
        DeleteObject(font);
        DDSBackBuffer->ReleaseDC(dc);
        ResetScreen();
    }
    CloseTestDisplay();
    return items;
}

const BarItemLayout* Find(const std::string& label, Menus menus)
{
    for (const BarItemLayout& item : EditorMenus(menus))
        if (item.label == label) return &item;
    // A non-fatal failure: the test goes on, and the callers turn the nullptr into an empty RECT.
    ADD_FAILURE() << "the menu bar has no item \"" << label << "\"";
    return nullptr;
}

} // namespace

const std::vector<BarItemLayout>& EditorMenus(Menus menus)
{
    // Function-local statics: each set is measured once, on the first call that asks for it, and
    // kept for the rest of the process, so kSaveAndTools is measured only if some call asks for
    // it.
    static const std::vector<BarItemLayout> original = Measure(Menus::kOriginal);
    if (menus == Menus::kOriginal) return original;
    static const std::vector<BarItemLayout> withKeywords = Measure(Menus::kSaveAndTools);
    return withKeywords;
}

RECT BarItemRect(const std::string& label, Menus menus)
{
    const BarItemLayout* item = Find(label, menus);
    return item ? item->box : RECT{};
}

RECT PopupFrameRect(const std::string& label, Menus menus)
{
    const BarItemLayout* item = Find(label, menus);
    return item ? item->popup : RECT{};
}

RECT MenuRowRect(const std::string& barLabel, const std::string& rowLabel, Menus menus)
{
    if (const BarItemLayout* item = Find(barLabel, menus))
        for (const MenuRowLayout& row : item->rows)
            if (row.label == rowLabel) return row.rect;
    // Also reached when the bar label is missing, and then the test gets two failures, one from
    // Find and this one.
    ADD_FAILURE() << "the menu \"" << barLabel << "\" has no row \"" << rowLabel << "\"";
    return RECT{};
}

void WriteMenuLayout(FILE* out)
{
    auto rect = [out](const RECT& r) {
        fprintf(out, "\t%ld\t%ld\t%ld\t%ld\n", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    };
    // Always the original menus. A separator row prints an empty label, which leaves two tabs in a
    // row.
    for (const BarItemLayout& item : EditorMenus()) {
        fprintf(out, "bar\t%s", item.label.c_str());
        rect(item.box);
        fprintf(out, "popup\t%s", item.label.c_str());
        rect(item.popup);
        for (const MenuRowLayout& row : item.rows) {
            fprintf(out, "row\t%s\t%s", item.label.c_str(), row.label.c_str());
            rect(row.rect);
        }
    }
}

} // namespace qmtest
