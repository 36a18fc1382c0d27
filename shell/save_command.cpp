// save_command.cpp -- the `Save` keyword's commands: save with a report, undo and redo by stroke, ask before closing
#include "shell/save_command.h"

#include <stdio.h>
#include <string.h>

#include "draw/display.h"
#include "landscape/edit_history.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "landscape/level_write.h"
#include "app/main_window.h"

uint8_t saveMode = 0;

namespace {

bool started = false; // StartSaveMode has run: the grid holds the level

// The title says whether there are unsaved edits; it is set only on a change.
void UpdateCaption()
{
    static bool shownUnsaved = false;
    const bool unsaved = LevelHistory().Unsaved();
    if (unsaved == shownUnsaved) return;
    shownUnsaved = unsaved;
    char title[64];
    snprintf(title, sizeof(title), "%s%s", APP_TITLE, unsaved ? " *" : "");
    SetWindowTextA(mainWindow, title);
}

void ShowSaveFailure(const LevelWriteResult& failure)
{
    char reason[256];
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, failure.error,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason, sizeof(reason), nullptr))
        snprintf(reason, sizeof(reason), "Error %lu.", static_cast<unsigned long>(failure.error));
    // The system's text ends with a line break of its own.
    for (size_t n = strlen(reason); n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n'); --n)
        reason[n - 1] = '\0';
    char text[512];
    snprintf(text, sizeof(text), "level.dat was not saved: %s failed.\n%s\nYour edits are kept.", failure.step, reason);
    MessageBoxA(mainWindow, text, APP_TITLE, MB_OK | MB_ICONERROR);
}

// Undo and redo change the grid under the patch; the patch follows at once.
void Reshape(bool changed)
{
    if (changed && D3DDevice) LANDSCAPE.REBUILD();
    UpdateCaption();
}

// Ctrl+S, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z; false for every other key.
bool Shortcut(WPARAM key)
{
    if (GetKeyState(VK_CONTROL) >= 0) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case 'S': SaveCommand(); return true;
    case 'Z':
        if (shift)
            RedoCommand();
        else
            UndoCommand();
        return true;
    case 'Y': RedoCommand(); return true;
    default: return false;
    }
}

// Before the window goes: with unsaved edits the user decides. True when the
// window is to stay.
bool KeepWindowOpen(HWND window)
{
    static bool asking = false;
    if (asking) return true; // a second close while the question is up
    LevelHistory().Checkpoint();
    UpdateCaption();
    if (!LevelHistory().Unsaved()) return false;
    asking = true;
    const int answer = MessageBoxA(window, "Save changes to level.dat?", APP_TITLE, MB_YESNOCANCEL | MB_ICONQUESTION);
    asking = false;
    if (answer == IDNO) return false;
    if (answer == IDYES) return SaveCommand() < 0; // a failed save keeps the editor open
    return true;
}

} // namespace

void StartSaveMode()
{
    LevelHistory().Reset();
    started = true;
}

void UndoCommand()
{
    Reshape(LevelHistory().Undo());
}

void RedoCommand()
{
    Reshape(LevelHistory().Redo());
}

int32_t SaveCommand()
{
    LevelHistory().Checkpoint();
    const LevelWriteResult result = WriteLevelFile();
    if (result.step) {
        ShowSaveFailure(result);
        UpdateCaption();
        return -1;
    }
    LevelHistory().MarkSaved();
    UpdateCaption();
    return 0;
}

bool SaveModeMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    *result = 0;
    if (!started) return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A stroke runs from a press to its release or to the loss of the focus.
        LevelHistory().Checkpoint();
        UpdateCaption();
        return false;
    case WM_KEYDOWN: return Shortcut(wParam);
    case WM_CLOSE: return KeepWindowOpen(window);
    default: return false;
    }
}
