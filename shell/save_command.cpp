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
#include "shell/recovery.h"

uint8_t saveMode = 0;

namespace {

bool started = false;        // StartSaveMode has run: the grid holds the level
bool asking = false;         // the unsaved-edits question, or the save it leads to, is under way
bool fatalAsked = false;     // the question was put on a fatal path: once is enough
LevelFileState savedState{}; // the level file as it was read or last saved

// A level named on the command line, rather than ./level.dat, is named in the title.
bool LevelNamed()
{
    return strcmp(levelPath, "level.dat") != 0;
}

// The title says whether there are unsaved edits, and which level is open if
// it is not ./level.dat; it is set only on a change.
void UpdateCaption(bool always = false)
{
    static bool shownUnsaved = false;
    const bool unsaved = LevelHistory().Unsaved();
    if (unsaved == shownUnsaved && !always) return;
    shownUnsaved = unsaved;
    char title[512];
    if (LevelNamed())
        snprintf(title, sizeof(title), "%s%s - %s", LevelFileName(), unsaved ? " *" : "", APP_TITLE);
    else
        snprintf(title, sizeof(title), "%s%s", APP_TITLE, unsaved ? " *" : "");
    SetWindowTextA(mainWindow, title);
}

// The level file is not as the editor left it: whether to save over it anyway.
bool OverwriteConfirmed(LevelWriteOutcome outcome)
{
    const char* name = LevelFileName();
    char text[512];
    if (outcome == LEVEL_DELETED)
        snprintf(text, sizeof(text),
                 "%s has been deleted or moved by another program.\nDo you want to save it again with your edits?",
                 name);
    else if (outcome == LEVEL_APPEARED)
        snprintf(text, sizeof(text),
                 "%s has been created by another program.\nDo you want to replace it with your edits?", name);
    else
        snprintf(text, sizeof(text),
                 "%s has been changed by another program.\nDo you want to replace it with your edits?", name);
    return MessageBoxA(mainWindow, text, APP_TITLE, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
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
    char kept[256] = "";
    if (failure.keptCopy) snprintf(kept, sizeof(kept), "\nThe whole level with your edits is in %s.", failure.keptCopy);
    char text[1024];
    snprintf(text, sizeof(text), "%s was not saved: %s %s failed.\n%s\nYour edits are kept.%s", LevelFileName(),
             failure.step, failure.file, reason, kept);
    MessageBoxA(mainWindow, text, APP_TITLE, MB_OK | MB_ICONERROR);
}

} // namespace

void ShowGridChange(bool changed)
{
    if (changed && D3DDevice) LANDSCAPE.REBUILD();
    UpdateCaption();
}

namespace {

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
    if (asking) return true; // a second close while the question is up
    LevelHistory().Checkpoint();
    UpdateCaption();
    if (!LevelHistory().Unsaved()) {
        RecoveryDiscarded();
        return false;
    }
    asking = true;
    char question[320];
    snprintf(question, sizeof(question), "Save changes to %s?", LevelFileName());
    const int answer = MessageBoxA(window, question, APP_TITLE, MB_YESNOCANCEL | MB_ICONQUESTION);
    bool stay = true; // Cancel, or a box that could not be shown
    if (answer == IDNO) {
        RecoveryDiscarded();
        stay = false;
    } else if (answer == IDYES) {
        stay = SaveCommand() < 0; // a failed save keeps the editor open
    }
    asking = false;
    return stay;
}

} // namespace

void StartSaveMode()
{
    LevelHistory().Reset();
    savedState = LevelFileAsLoaded();
    StartRecovery(mainWindow, levelPath);
    started = true;
    if (LevelNamed()) UpdateCaption(true);
}

void UndoCommand()
{
    ShowGridChange(LevelHistory().Undo());
}

void RedoCommand()
{
    ShowGridChange(LevelHistory().Redo());
}

int32_t SaveCommand()
{
    LevelHistory().Checkpoint();
    LevelWriteResult result = WriteLevelFile(&savedState);
    if (result.outcome == LEVEL_CHANGED || result.outcome == LEVEL_DELETED || result.outcome == LEVEL_APPEARED) {
        if (!OverwriteConfirmed(result.outcome)) {
            UpdateCaption();
            return -1; // the edits stay unsaved
        }
        result = WriteLevelFile(nullptr);
    }
    if (result.outcome != LEVEL_SAVED) {
        ShowSaveFailure(result);
        UpdateCaption();
        return -1;
    }
    savedState = result.written;
    LevelHistory().MarkSaved();
    RecoverySaved();
    UpdateCaption();
    return 0;
}

void AskBeforeFatalEnd(HWND window)
{
    if (!started) return;
    if (asking || fatalAsked) {
        RecoveryKeep(); // the question under way decides; the journal stays meanwhile
        return;
    }
    fatalAsked = true;
    LevelHistory().Checkpoint();
    if (!LevelHistory().Unsaved()) {
        RecoveryDiscarded();
        return;
    }
    // The program cannot go on, so there is no Cancel; a save needs no device.
    asking = true;
    char question[320];
    snprintf(question, sizeof(question), "Save changes to %s?", LevelFileName());
    const int answer = MessageBoxA(window, question, APP_TITLE, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO)
        RecoveryDiscarded();
    else if (answer != IDYES || SaveCommand() < 0)
        RecoveryKeep(); // unsaved: the edits come back at the next start
    asking = false;
}

bool SaveModeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    if (!started) return false;
    if (RecoveryMessage(window, message, wParam, lParam, result)) return true;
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
