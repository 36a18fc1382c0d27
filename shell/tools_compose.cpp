// tools_compose.cpp -- ComposeTools: the Tools keyword's Brush window, Overview window and menu rows
#include "shell/tools_mode.h"

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/landscape.h"
#include "shell/commands.h"
#include "shell/editor_menus.h"
#include "shell/save_command.h"

uint8_t toolsMode = 0;

namespace {

// The Brush window with the keyword: a row of tool buttons, a row of shape
// buttons, then each slider under its label; 5 pixels in from each side.
constexpr int32_t BRUSH_WIDTH = 170;
constexpr int32_t INNER = BRUSH_WIDTH - 10;
constexpr int32_t BUTTON_HEIGHT = 17;
constexpr int32_t LABEL_HEIGHT = 14;
constexpr int32_t SLIDER_ROW = 32; // a label and its slider

const char* const TOOL_NAMES[TOOL_COUNT] = {"Raise", "Smooth", "Flatten"};
const char* const SHAPE_NAMES[SHAPE_COUNT] = {"Square", "Round"};

void Place(CONTROL* control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control->x = x;
    control->y = y;
    control->width = width;
    control->height = height;
}

// Buttons side by side across the inner width, 2 pixels apart.
void ButtonRow(BUTTON* buttons, int count, const char* const* names, int32_t y, BUTTONCALLBACK callback)
{
    const int32_t width = (INNER - 2 * (count - 1)) / count;
    for (int k = 0; k < count; ++k) {
        SETLABEL(&buttons[k], names[k]);
        buttons[k].callback = callback;
        buttons[k].userValue = static_cast<ULONG_PTR>(k);
        Place(&buttons[k], 5 + k * (width + 2), y, width, BUTTON_HEIGHT);
        ADD(&BrushWindow, &buttons[k]);
    }
}

// A slider under its label; the label is attached after it, so it is painted
// after the slider has followed the cursor in the same frame.
void SliderRow(TRACKBAR* slider, LABEL* label, LABELTEXT text, int32_t y)
{
    Place(slider, 5, y + LABEL_HEIGHT, INNER, 15);
    if (!slider->parent) ADD(&BrushWindow, slider);
    Place(label, 5, y, INNER, LABEL_HEIGHT);
    label->textOf = text;
    label->userValue = reinterpret_cast<ULONG_PTR>(slider);
    ADD(&BrushWindow, label);
}

void ComposeBrushWindow()
{
    ButtonRow(ToolButtons, TOOL_COUNT, TOOL_NAMES, 25, OnBrushTool);
    ButtonRow(ShapeButtons, SHAPE_COUNT, SHAPE_NAMES, 25 + BUTTON_HEIGHT + 3, OnBrushShape);
    OnBrushTool(LANDSCAPE.tools.tool);
    OnBrushShape(LANDSCAPE.tools.shape);

    const int32_t sliders = 25 + 2 * (BUTTON_HEIGHT + 3) + 2;
    BrushSizeBar.maximum = TOOLS_BRUSH_SIZE_MAX;
    SliderRow(&BrushSizeBar, &BrushSizeLabel, SizeLabelText, sliders);
    SliderRow(&BrushStrengthBar, &BrushStrengthLabel, StrengthLabelText, sliders + SLIDER_ROW);
    BrushFalloffBar.callback = OnBrushFalloff;
    BrushFalloffBar.maximum = FALLOFF_MAX;
    BrushFalloffBar.value = LANDSCAPE.tools.falloff;
    SliderRow(&BrushFalloffBar, &BrushFalloffLabel, FalloffLabelText, sliders + 2 * SLIDER_ROW);
    SETSIZE(&BrushWindow, BRUSH_WIDTH, sliders + 3 * SLIDER_ROW + 3);
}

// The map at one pixel a cell, two on displays from 600 rows up; it lies
// under the caption bar, 5 pixels in, sunk by a one-pixel bevel.
void ComposeOverview()
{
    const int32_t scale = displayMode.height >= 600 ? 2 : 1;
    OverviewMap.landscape = &LANDSCAPE;
    OverviewMap.scale = scale;
    Place(&OverviewMap, 5, 24, MAP_SIZE * scale, MAP_SIZE * scale);
    SETCAPTION(&OverviewWindow, "Overview");
    SETSIZE(&OverviewWindow, MAP_SIZE * scale + 10, MAP_SIZE * scale + 29);
    ADD(&OverviewWindow, &OverviewMap);
    ADD(&SCREEN, &OverviewWindow);
    // The bar stays on top of the windows.
    TOFRONT(&SCREEN, &MenuBar);
    ADDITEM(&ViewMenu, VIEW_OVERVIEW, "Overview", 0, nullptr);
    ViewMenu.callback = OnToolsViewMenu;
}

void ComposeEditRows()
{
    ADDITEM(&EditMenu, 4, "", MI_SEPARATOR, nullptr);
    ADDITEM(&EditMenu, EDIT_UNDO, "Undo", MI_DISABLED, nullptr);
    SETSHORTCUT(FINDITEM(&EditMenu, EDIT_UNDO), "Ctrl+Z");
    ADDITEM(&EditMenu, EDIT_REDO, "Redo", MI_DISABLED, nullptr);
    SETSHORTCUT(FINDITEM(&EditMenu, EDIT_REDO), "Ctrl+Y");
    EditMenu.callback = OnEditMenu;
    EditMenu.prepare = PrepareEditMenu;
}

} // namespace

void ComposeTools()
{
    LANDSCAPE.tools.on = 1;
    ComposeBrushWindow();
    ComposeOverview();
    if (saveMode) ComposeEditRows();
}
