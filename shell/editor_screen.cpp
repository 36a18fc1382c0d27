// editor_screen.cpp -- the global controls, in construction order, and BuildEditorScreen
//
// The SCREEN, the root, is the toolkit's (controls/screen.cpp) and is
// constructed before every other global, at compile time. The editor's own
// global controls live in this one file: C++ constructs the objects of one
// translation unit in the order of their definitions and destroys them in
// reverse, which gives the LANDSCAPE first and last among them.
#include "shell/editor_screen.h"

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "shell/editor_menus.h"
#include "shell/save_command.h"
#include "shell/tools_mode.h"

struct LANDSCAPE LANDSCAPE;

// ---- menu bar, popup menus, brush window and sliders ----
// Their globals go here, after LANDSCAPE, in the order MenuBar, FileMenu,
// EditMenu, ViewMenu, OptionsMenu, AboutMenu, BrushWindow, BrushSizeBar,
// BrushStrengthBar; ComposeEditorMenus() attaches them (see BuildEditorScreen).
MAINMENU MenuBar;
MENU FileMenu;
MENU EditMenu;
MENU ViewMenu;
MENU OptionsMenu;
MENU AboutMenu;
WINDOW BrushWindow;
TRACKBAR BrushSizeBar;
TRACKBAR BrushStrengthBar;
// ---- end of the menu globals ----

// ---- the Tools keyword's controls, composed only with it (ComposeTools) ----
BUTTON ToolButtons[TOOL_COUNT];
BUTTON ShapeButtons[SHAPE_COUNT];
LABEL BrushSizeLabel;
LABEL BrushStrengthLabel;
LABEL BrushFalloffLabel;
TRACKBAR BrushFalloffBar;
WINDOW OverviewWindow;
OVERVIEW OverviewMap;

int32_t BuildEditorScreen()
{
    // The landscape covers the whole display and lies lowest: it is painted
    // first and takes every press that hits nothing else.
    LANDSCAPE.width = displayMode.width;
    LANDSCAPE.height = displayMode.height;
    LANDSCAPE.visible = 1;
    ADD(&SCREEN, &LANDSCAPE);
    SCREEN.defaultFocus = &LANDSCAPE;

    // ---- composition of the menus and the brush window: ComposeEditorMenus() ----
    ComposeEditorMenus();
    if (toolsMode) ComposeTools();

    LoadLevel();
    if (saveMode) StartSaveMode();
    return 0;
}
