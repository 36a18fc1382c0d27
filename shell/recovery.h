// recovery.h -- the `Save` keyword's crash recovery: the journal of unsaved edits, the offer at start, the session's end
//
// Every finished stroke, undo and redo goes to the level's journal at once
// (landscape/journal_file.h) and reaches the disk within about a second (a
// timer flushes it). A save or a quit that leaves nothing unsaved removes it;
// a crash, a kill or the end of the session leaves it, and the next start
// offers its edits back. Without the keyword nothing of this runs.
#pragma once

#include <windows.h>

#include <string>

// Called once, by StartSaveMode, after the level at `levelPath` is loaded:
// edits are journalled from now on, as changes of the grid as it is now. A
// journal that an earlier session left is dealt with once the editor runs
// (a message posted to `window`).
void StartRecovery(HWND window, const std::string& levelPath);

// The window procedure's share, run for every message while the keyword is
// set: the offer, the journal's flush timer and the end of the session. True
// when the message is handled completely (*result is then the result).
bool RecoveryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The grid is saved: the journal goes; the next edit starts a new one from
// the grid as saved.
void RecoverySaved();
// Nothing is left unsaved, or the user let the edits go: the journal goes.
void RecoveryDiscarded();
// The program ends without the user deciding (a fatal error, the session's
// end): what the journal holds goes to the disk and stays for the next start.
void RecoveryKeep();
