// save_command.h -- the `Save` keyword: File > Save and Ctrl+S, undo and redo, and no edit lost at exit
//
// Without the keyword none of this runs and the editor is the one that cannot
// save. With it: the File menu opens and saves, Ctrl+S saves, Ctrl+Z undoes the
// last stroke, Ctrl+Y and Ctrl+Shift+Z redo it, a '*' after the window title
// shows unsaved edits, and closing with unsaved edits asks first.
#pragma once

#include <windows.h>
#include <stdint.h>

// Non-zero when the command line had the keyword "Save" (any letter case).
extern uint8_t saveMode;

// Takes the grid as loaded as the saved state with an empty history; from
// then on the messages count. Called once, after LoadLevel.
void StartSaveMode();

// Saves the grid (WriteLevelFile); a failure is shown in a message box with
// what failed and the system's text, and the edits stay unsaved. 0 on
// success, -1 on failure.
int32_t SaveCommand();

// The grid changed other than by the brush (undo, redo, recovery): when
// `changed`, the patch is built again at once; the title (a '*' for unsaved
// edits) follows.
void ShowGridChange(bool changed);

// On a fatal path (a failed frame, a display that cannot be made again),
// before the program ends: with unsaved edits the user is asked whether to
// save them (Yes, No; there is no going back). Asked once, and not while the
// question at closing is under way. What is left unsaved stays in the
// recovery journal.
void AskBeforeFatalEnd(HWND window);

// Undo the last stroke, redo the stroke undone last (Ctrl+Z, Ctrl+Y; Edit >
// Undo and Redo with Tools); the patch follows at once.
void UndoCommand();
void RedoCommand();

// The window procedure's share of the keyword, run first for every message
// while saveMode is set: stroke boundaries, the shortcuts, the question before
// closing. True when it handled the message completely (*result is then the
// window procedure's result); false: the window procedure goes on as usual.
bool SaveModeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
