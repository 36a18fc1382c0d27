// tools_commands.cpp -- the Tools keyword's commands: tool, shape, falloff, the Overview, Undo and Redo, the labels
#include "shell/tools_mode.h"

#include <stdio.h>

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/edit_history.h"
#include "landscape/landscape.h"
#include "shell/commands.h"
#include "shell/editor_menus.h"
#include "shell/save_command.h"

namespace {

// The chosen one of a row of buttons is latched, the others not.
void LatchOne(BUTTON* buttons, int count, ULONG_PTR chosen)
{
    for (int k = 0; k < count; ++k) buttons[k].latched = static_cast<ULONG_PTR>(k) == chosen ? 1 : 0;
}

void SetEnabled(MENUITEM* item, bool enabled)
{
    if (!item) return;
    item->flags = static_cast<uint8_t>(enabled ? item->flags & ~MI_DISABLED : item->flags | MI_DISABLED);
}

const TRACKBAR* Slider(ULONG_PTR trackbar)
{
    return reinterpret_cast<const TRACKBAR*>(trackbar);
}

} // namespace

int32_t OnBrushTool(ULONG_PTR tool)
{
    if (tool >= TOOL_COUNT) return 0;
    LANDSCAPE.tools.tool = static_cast<uint8_t>(tool);
    LatchOne(ToolButtons, TOOL_COUNT, tool);
    return 0;
}

int32_t OnBrushShape(ULONG_PTR shape)
{
    if (shape >= SHAPE_COUNT) return 0;
    LANDSCAPE.tools.shape = static_cast<uint8_t>(shape);
    LatchOne(ShapeButtons, SHAPE_COUNT, shape);
    return 0;
}

int32_t OnBrushFalloff(ULONG_PTR, uint32_t value)
{
    LANDSCAPE.tools.falloff = static_cast<uint8_t>(value > FALLOFF_MAX ? FALLOFF_MAX : value);
    return 0;
}

// Shown at the top right, under the bar, where it hides the least of the
// ground under the brush; hidden again by the same row.
int32_t OnToolsViewMenu(ULONG_PTR userValue, uint32_t id)
{
    if (static_cast<uint8_t>(id) != VIEW_OVERVIEW) return OnViewMenu(userValue, id);
    if (OverviewWindow.visible) {
        OverviewWindow.visible = 0;
    } else {
        OverviewWindow.x = static_cast<int32_t>(displayMode.width) - OverviewWindow.width - 8;
        OverviewWindow.y = 34;
        OverviewWindow.visible = 1;
        TOFRONT(&SCREEN, &OverviewWindow);
    }
    return 0;
}

int32_t OnEditMenu(ULONG_PTR, uint32_t id)
{
    const uint8_t n = static_cast<uint8_t>(id);
    if (n == EDIT_UNDO) UndoCommand();
    if (n == EDIT_REDO) RedoCommand();
    return 0;
}

void PrepareEditMenu(MENU* menu)
{
    SetEnabled(FINDITEM(menu, EDIT_UNDO), LevelHistory().UndoCount() > 0);
    SetEnabled(FINDITEM(menu, EDIT_REDO), LevelHistory().RedoCount() > 0);
}

void SizeLabelText(ULONG_PTR trackbar, char* text, size_t size)
{
    snprintf(text, size, "Size: %u cells across", Slider(trackbar)->value + 1u);
}

// The slider runs 0..14 for strengths 1..15.
void StrengthLabelText(ULONG_PTR trackbar, char* text, size_t size)
{
    snprintf(text, size, "Strength: %u", Slider(trackbar)->value + 1u);
}

void FalloffLabelText(ULONG_PTR trackbar, char* text, size_t size)
{
    const uint32_t value = Slider(trackbar)->value;
    if (value == 0)
        snprintf(text, size, "Falloff: none");
    else
        snprintf(text, size, "Falloff: %u%%", value * 100u / FALLOFF_MAX);
}
