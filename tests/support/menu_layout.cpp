// menu_layout.cpp -- the editor's menus composed in-process and measured by the toolkit
#include "tests/support/menu_layout.h"

#include "controls/drawing.h"
#include "controls/mainmenu.h"
#include "controls/menu.h"
#include "draw/display.h"
#include "shell/editor_menus.h"
#include "tests/support/display_fixture.h"

#include <gtest/gtest.h>

namespace qmtest {

namespace {

std::vector<BarItemLayout> Measure()
{
    std::vector<BarItemLayout> items;
    HDC dc;
    if (OpenTestDisplay(640, 480) == 0 && SUCCEEDED(DDSBackBuffer->GetDC(&dc))) {
        ResetScreen();
        ComposeEditorMenus();
        HFONT font = CreateToolkitFont();
        HGDIOBJ old = SelectObject(dc, font);
        MENUITEM* item = MenuBar.firstItem;
        for (int i = 0; i < MenuBar.itemCount; ++i, item = item->next) {
            BarItemLayout entry{item->label, ITEMRECT(&MenuBar, dc, item), RECT{}, {}};
            if (MENU* popup = item->subMenu) {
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

const BarItemLayout* Find(const std::string& label)
{
    for (const BarItemLayout& item : EditorMenus())
        if (item.label == label) return &item;
    ADD_FAILURE() << "the menu bar has no item \"" << label << "\"";
    return nullptr;
}

} // namespace

const std::vector<BarItemLayout>& EditorMenus()
{
    static const std::vector<BarItemLayout> items = Measure();
    return items;
}

RECT BarItemRect(const std::string& label)
{
    const BarItemLayout* item = Find(label);
    return item ? item->box : RECT{};
}

RECT PopupFrameRect(const std::string& label)
{
    const BarItemLayout* item = Find(label);
    return item ? item->popup : RECT{};
}

RECT MenuRowRect(const std::string& barLabel, const std::string& rowLabel)
{
    if (const BarItemLayout* item = Find(barLabel))
        for (const MenuRowLayout& row : item->rows)
            if (row.label == rowLabel) return row.rect;
    ADD_FAILURE() << "the menu \"" << barLabel << "\" has no row \"" << rowLabel << "\"";
    return RECT{};
}

void WriteMenuLayout(FILE* out)
{
    auto rect = [out](const RECT& r) {
        fprintf(out, "\t%ld\t%ld\t%ld\t%ld\n", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    };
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
