// editor_menus.cpp -- composes the menu bar, the five popups and the brush window over the landscape
#include "shell/editor_menus.h"

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/landscape.h"
#include "shell/commands.h"
#include "shell/save_command.h"

void ComposeEditorMenus()
{
    uint16_t displayWidth = displayMode.width;

    // The brush window stays hidden at (0, 0) until View -> Brush centres it.
    SETCAPTION(&BrushWindow, "Brush");
    SETSIZE(&BrushWindow, 75, 65);
    ADD(&SCREEN, &BrushWindow);

    BrushSizeBar.callback = OnBrushSize;
    BrushSizeBar.x = 5;
    BrushSizeBar.y = 25;
    BrushSizeBar.width = 65;
    BrushSizeBar.height = 15;
    BrushSizeBar.maximum = 5;
    BrushSizeBar.value = LANDSCAPE.brushSize;
    ADD(&BrushWindow, &BrushSizeBar);

    // The strength slider runs 0..14 for strengths 1..15.
    BrushStrengthBar.callback = OnBrushStrength;
    BrushStrengthBar.x = 5;
    BrushStrengthBar.y = 45;
    BrushStrengthBar.width = 65;
    BrushStrengthBar.height = 15;
    BrushStrengthBar.maximum = 14;
    BrushStrengthBar.value = LANDSCAPE.brushStrength - 1u;
    ADD(&BrushWindow, &BrushStrengthBar);

    ADDITEM(&EditMenu, 1, "Landscape", MI_MARKED, nullptr);
    ADD(&SCREEN, &EditMenu);

    FileMenu.callback = OnFileMenu;
    ADDITEM(&FileMenu, 1, "Save", 0, nullptr);
    ADD(&SCREEN, &FileMenu);

    // The marks match the landscape's defaults: "Map", no wire back, dithering.
    ViewMenu.callback = OnViewMenu;
    for (const VIEWMODEROW& row : VIEW_MODE_ROWS)
        ADDITEM(&ViewMenu, row.id, PassesOf(row.drawMode).name, row.drawMode == LANDSCAPE.drawMode ? MI_MARKED : 0,
                nullptr);
    ADDITEM(&ViewMenu, 4, "", MI_SEPARATOR, nullptr);
    ADDITEM(&ViewMenu, VIEW_BRUSH, "Brush", 0, nullptr);
    ADD(&SCREEN, &ViewMenu);

    OptionsMenu.callback = OnOptionsMenu;
    ADDITEM(&OptionsMenu, OPTIONS_WIREBACK, "Wire Back", 0, nullptr);
    ADDITEM(&OptionsMenu, OPTIONS_DITHERING, "Dithering", MI_MARKED, nullptr);
    ADD(&SCREEN, &OptionsMenu);

    // Nothing in About can be chosen; it is wider for its sentences.
    AboutMenu.itemWidth = 150;
    ADDITEM(&AboutMenu, 1, "Quenmoor World Editor", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 2, "", MI_SEPARATOR, nullptr);
    ADDITEM(&AboutMenu, 3, "this will be a", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 4, "World Editor for the game", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 5, "Quenmoor: Firstlight", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 6, "IS NOT READY!", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 7, "", MI_SEPARATOR, nullptr);
    ADDITEM(&AboutMenu, 8, "Brimwell", MI_DISABLED, nullptr);
    ADDITEM(&AboutMenu, 9, ABOUT_CONTACT, MI_DISABLED, nullptr);
    ADD(&SCREEN, &AboutMenu);

    // "File" is disabled: Save is composed but cannot be reached from the bar,
    // unless the command line asked for it.
    MenuBar.width = displayWidth - 10;
    MenuBar.y = 5;
    MenuBar.x = 5;
    MenuBar.height = 22;
    ADDITEM(&MenuBar, 1, "File", saveMode ? 0 : MI_DISABLED, &FileMenu);
    ADDITEM(&MenuBar, 2, "Edit", 0, &EditMenu);
    ADDITEM(&MenuBar, 3, "View", 0, &ViewMenu);
    ADDITEM(&MenuBar, 4, "Options", 0, &OptionsMenu);
    ADDITEM(&MenuBar, 5, "About", 0, &AboutMenu);
    ADD(&SCREEN, &MenuBar);
}
