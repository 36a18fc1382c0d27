// commands.cpp -- the editor's commands: save, drawing mode, brush window, options, brush size and strength
#include "shell/commands.h"

#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "shell/editor_menus.h"
#include "shell/save_command.h"

// Both arguments are ignored, so any File row saves. With saveMode set, SaveCommand does the
// saving; otherwise SaveLevel is called.
int32_t OnFileMenu(ULONG_PTR, uint32_t)
{
    if (saveMode)
        SaveCommand(); // reports its own failure
    else
        SaveLevel();
    return 0;
}

int32_t OnViewMenu(ULONG_PTR, uint32_t id)
{
    // The id is narrowed to a byte before it is compared, so ids above 255 wrap: 257 matches row
    // 1.
    uint8_t n = (uint8_t)id;
    for (const VIEWMODEROW& chosen : VIEW_MODE_ROWS) {
        if (chosen.id != n) continue;
        LANDSCAPE.drawMode = chosen.drawMode;
        // The whole flags byte is replaced: exactly the chosen mode is marked.
        for (const VIEWMODEROW& row : VIEW_MODE_ROWS) {
            MENUITEM* item = FINDITEM(&ViewMenu, row.id);
            if (item) item->flags = (row.id == n) ? MI_MARKED : 0;
        }
        return 0;
    }
    // An id that is neither a mode row nor VIEW_BRUSH changes nothing.
    if (n == VIEW_BRUSH) {
        if (BrushWindow.visible) {
            BrushWindow.visible = 0;
        } else {
            // Always shown centred, wherever it was dragged to before.
            int32_t displayWidth = displayMode.width;
            int32_t displayHeight = displayMode.height;
            // Centred by halving the spare space: on 640x480 with the 75x65 window, x = 282 and y
            // = 207.
            BrushWindow.x = (displayWidth - BrushWindow.width) / 2;
            BrushWindow.y = (displayHeight - BrushWindow.height) / 2;
            BrushWindow.visible = 1;
            TOFRONT(&SCREEN, &BrushWindow);
        }
    }
    return 0;
}

int32_t OnOptionsMenu(ULONG_PTR, uint32_t id)
{
    MENUITEM* item = FINDITEM(&OptionsMenu, (int32_t)id);
    if (!item) return 0;
    uint8_t n = (uint8_t)id;
    uint8_t* setting = nullptr;
    if (n == OPTIONS_WIREBACK)
        setting = &LANDSCAPE.wireBack;
    else if (n == OPTIONS_DITHERING)
        setting = &LANDSCAPE.dither;
    if (!setting) return 0;
    *setting = *setting == 0 ? 1 : 0;
    item->flags = *setting == 1 ? MI_MARKED : 0;
    return 0;
}

int32_t OnBrushSize(ULONG_PTR, uint32_t value)
{
    // Narrowed to a byte with no range check here; the slider's maximum of 5 keeps it in range.
    LANDSCAPE.brushSize = (uint8_t)value;
    return 0;
}

int32_t OnBrushStrength(ULONG_PTR, uint32_t value)
{
    // Slider 0 gives strength 1, undoing the minus one that ComposeEditorMenus applies to the
    // slider.
    LANDSCAPE.brushStrength = (uint8_t)(value + 1);
    return 0;
}
