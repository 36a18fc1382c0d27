// tools_mode.h -- the `Tools` keyword: the brushes, the Overview and the eye's height a terrain artist expects
//
// Without the keyword none of this is composed and the editor is the original
// one. With it: the Brush window picks the tool (Raise, Smooth, Flatten) and
// the shape (Square, Round) with buttons and labels its three sliders (size
// up to 17 cells, strength, falloff) with their values; View > Overview shows
// the whole level and moves the view where it is clicked; Page Up, Page Down
// and Ctrl with the wheel raise and lower the eye; with `Save` too, the Edit
// menu holds Undo and Redo. The brush steps by stroke time, not by frame.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "controls/button.h"
#include "controls/label.h"
#include "controls/menu.h"
#include "controls/trackbar.h"
#include "controls/window.h"
#include "landscape/overview.h"
#include "shell/editor_menus.h"

// Non-zero when the command line had the keyword "Tools" (any letter case).
extern uint8_t toolsMode;

// The controls the keyword adds, defined in shell/editor_screen.cpp after the
// original ones.
constexpr int TOOL_COUNT = 3;  // Raise, Smooth, Flatten: BRUSHTOOL order
constexpr int SHAPE_COUNT = 2; // Square, Round: BRUSHSHAPE order
extern BUTTON ToolButtons[TOOL_COUNT];
extern BUTTON ShapeButtons[SHAPE_COUNT];
extern LABEL BrushSizeLabel;
extern LABEL BrushStrengthLabel;
extern LABEL BrushFalloffLabel;
extern TRACKBAR BrushFalloffBar;
extern WINDOW OverviewWindow;
extern OVERVIEW OverviewMap;

// Turns the landscape's tools on and reshapes the composed screen: the Brush
// window's buttons, labels and third slider, the View menu's "Overview" and
// its window, and (with Save) the Edit menu's Undo and Redo. Called once,
// from BuildEditorScreen, right after ComposeEditorMenus.
void ComposeTools();

// The commands of the keyword's controls (user value, value) -> 0.
int32_t OnBrushTool(ULONG_PTR tool);
int32_t OnBrushShape(ULONG_PTR shape);
int32_t OnBrushFalloff(ULONG_PTR userValue, uint32_t value);
// View with the keyword: "Overview" shows or hides its window; the rest as OnViewMenu.
int32_t OnToolsViewMenu(ULONG_PTR userValue, uint32_t id);
// Edit with the keywords Tools and Save: Undo and Redo.
int32_t OnEditMenu(ULONG_PTR userValue, uint32_t id);
// Greys Undo or Redo while there is nothing to undo or redo.
void PrepareEditMenu(MENU* menu);
// The sliders' labels: the name and the value the slider shows (also during a drag).
void SizeLabelText(ULONG_PTR trackbar, char* text, size_t size);
void StrengthLabelText(ULONG_PTR trackbar, char* text, size_t size);
void FalloffLabelText(ULONG_PTR trackbar, char* text, size_t size);
