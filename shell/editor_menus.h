// editor_menus.h -- the editor's menu bar, popup menus and brush window, and their composition
//
// The globals are defined in shell/editor_screen.cpp, after the
// LANDSCAPE, in this order (construction order; destruction is the reverse).
#pragma once

#include "controls/mainmenu.h"
#include "controls/menu.h"
#include "controls/trackbar.h"
#include "controls/window.h"
#include "landscape/terrain_passes.h"

extern MAINMENU MenuBar;
extern MENU FileMenu;
extern MENU EditMenu;
extern MENU ViewMenu;
extern MENU OptionsMenu;
extern MENU AboutMenu;
extern WINDOW BrushWindow;
extern TRACKBAR BrushSizeBar;
extern TRACKBAR BrushStrengthBar;

// Ids of the rows the commands act on.
constexpr int32_t VIEW_MAP = 1;
constexpr int32_t VIEW_MAPWIRE = 2;
constexpr int32_t VIEW_WIREFRAME = 3;
constexpr int32_t VIEW_BRUSH = 5;
// The rows the Tools keyword adds (tools_compose.cpp), beside the others so
// that no two rows of a menu are given one id.
constexpr int32_t VIEW_OVERVIEW = 6;
constexpr int32_t EDIT_UNDO = 2;
constexpr int32_t EDIT_REDO = 3;

// The View menu's rows that choose a drawing mode, top to bottom, each with its mode.
struct VIEWMODEROW {
    int32_t id;
    int16_t drawMode;
};
constexpr VIEWMODEROW VIEW_MODE_ROWS[] = {
    {VIEW_MAP, DRAWMODE_MAP},
    {VIEW_MAPWIRE, DRAWMODE_MAPWIRE},
    {VIEW_WIREFRAME, DRAWMODE_WIREFRAME},
};
constexpr int32_t OPTIONS_WIREBACK = 1;
constexpr int32_t OPTIONS_DITHERING = 2;

// The contact row of the About menu (at most 31 characters).
constexpr const char* ABOUT_CONTACT = "editor@quenmoor.invalid";

// Gives the brush window, its sliders, the popups and the bar their geometry,
// rows and callbacks and attaches them to the SCREEN above the LANDSCAPE.
// Called once, from BuildEditorScreen, after the LANDSCAPE is placed.
void ComposeEditorMenus();
