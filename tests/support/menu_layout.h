// menu_layout.h -- where the editor's menus lie, found by their labels, as the toolkit lays them out
//
// API (namespace qmtest), client coordinates of the editor at 640 x 480:
//   Menus  which editor: the original one, or the one started with the keywords Save and Tools
//       (their rows are added after the original ones, so the original rows lie alike in both).
//   EditorMenus(menus)  the bar's items left to right, each with its box, the frame of the popup it
//       opens and that popup's rows (separators with an empty label). Composed once per process:
//       the editor's own menus (ComposeEditorMenus) on an in-process display, measured by the
//       toolkit's ITEMRECT, PLACEPOPUP and ROWRECT, then taken off the SCREEN again.
//   BarItemRect(label), PopupFrameRect(label), MenuRowRect(barLabel, rowLabel)  one of them by its
//       label (each with an optional `menus`); a label the menus do not have fails the test (an
//       empty RECT comes back).
//   WriteMenuLayout(out)  the same as lines of tab-separated fields, for scripts (qm-menu-layout):
//       "bar LABEL LEFT TOP RIGHT BOTTOM", "popup LABEL L T R B", "row BARLABEL LABEL L T R B".
#pragma once

#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace qmtest {

struct MenuRowLayout {
    std::string label;
    RECT rect;
};

struct BarItemLayout {
    std::string label;
    RECT box;
    RECT popup;
    std::vector<MenuRowLayout> rows;
};

enum class Menus { kOriginal, kSaveAndTools };

const std::vector<BarItemLayout>& EditorMenus(Menus menus = Menus::kOriginal);
RECT BarItemRect(const std::string& label, Menus menus = Menus::kOriginal);
RECT PopupFrameRect(const std::string& label, Menus menus = Menus::kOriginal);
RECT MenuRowRect(const std::string& barLabel, const std::string& rowLabel, Menus menus = Menus::kOriginal);
void WriteMenuLayout(FILE* out);

} // namespace qmtest
