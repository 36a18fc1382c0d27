// menu_layout_main.cpp -- qm-menu-layout: prints where the editor's menus lie (WriteMenuLayout),
// so that checks driving another build of the editor click what the tests click
#include "tests/support/menu_layout.h"

#include <w32_layer.h>

int main()
{
    w32::UseHeadlessHost(1024, 768);
    if (qmtest::EditorMenus().empty()) return 1;
    qmtest::WriteMenuLayout(stdout);
    return 0;
}
