// recovery.cpp -- the journal of unsaved edits: written at every change, offered back at start, kept at the session's end
#include "shell/recovery.h"

#include <string.h>

#include <vector>

#include "app/main_window.h"
#include "landscape/edit_history.h"
#include "landscape/heightmap.h"
#include "landscape/journal_file.h"
#include "shell/save_command.h"
#include "shell/system_reason.h"

namespace {

constexpr UINT WM_OFFER_RECOVERY = WM_APP + 1; // posted at start: deal with an old journal
constexpr UINT_PTR JOURNAL_TIMER = 1;          // flushes the journal about a second after a write
constexpr UINT JOURNAL_FLUSH_MS = 1000;

// Never destroyed: nothing is written from a static destructor after the program ended.
JournalWriter& journal = *new JournalWriter;
std::string levelName;   // the level's file name, for the messages
std::string journalName; // the journal's file name
HWND journalWindow = nullptr;
bool timerSet = false;
bool replaying = false; // the history's changes come from the journal itself
bool failureShown = false;

void Tell(const std::string& text)
{
    MessageBoxA(journalWindow, text.c_str(), APP_TITLE, MB_OK | MB_ICONWARNING);
}

// Once per failure: the edits go on without the journal, and the user knows.
void ShowJournalFailure()
{
    if (failureShown) return;
    failureShown = true;
    Tell("Unsaved edits are not recorded for recovery after a crash: " + journal.FailedStep() + " failed.\n"
         + SystemReason(journal.Error()));
}

void Flush()
{
    if (!journal.Flush()) ShowJournalFailure();
    if (timerSet) KillTimer(journalWindow, JOURNAL_TIMER);
    timerSet = false;
}

// The history's listener: each stroke, undo and redo as it happens.
void Record(EditHistory::Change change, const std::vector<EditHistory::CellChange>& cells)
{
    if (replaying) return;
    if (!journal.Append(KindOf(change), cells)) {
        if (!journal.FailedStep().empty()) ShowJournalFailure();
        return;
    }
    if (journal.Unflushed() && !timerSet) timerSet = SetTimer(journalWindow, JOURNAL_TIMER, JOURNAL_FLUSH_MS, nullptr);
}

// A journal that cannot be applied is renamed, never lost, and never offered again.
void Refuse(const std::string& why)
{
    const std::string aside = KeepJournalAside(journal.Path());
    Tell(why + "\n"
         + (aside.empty() ? "The file could not be renamed and is left as it is."
                          : "The file is kept as " + FileNameOf(aside) + "."));
}

std::string OfferText(size_t edits, size_t cutOff)
{
    std::string offer =
        "Recover " + std::to_string(edits) + " unsaved edit" + (edits == 1 ? "" : "s") + " from the last session?";
    if (cutOff) offer += "\nThe last edit before the crash was cut off and cannot be recovered.";
    return offer;
}

// The journal an earlier session left, if any: refused, offered, applied or dropped.
void OfferRecovery()
{
    std::vector<uint8_t> bytes;
    DWORD error;
    const std::string cannot = "The unsaved edits of the last session cannot be recovered from " + journalName + ": ";
    switch (ReadJournalFile(journal.Path(), &bytes, &error)) {
    case JournalFound::None: return;
    case JournalFound::InUse:
        // Another editor is at work on this level and journals its own edits.
        journal.Start({}, 0);
        Tell(levelName + " is open in another editor, which records its unsaved edits.\n"
             + "The edits made here are not recorded for recovery after a crash.");
        return;
    case JournalFound::TooLarge: Refuse(cannot + "it is larger than 256 MiB."); return;
    case JournalFound::Failed: Refuse(cannot + SystemReason(error)); return;
    case JournalFound::Read: break;
    }

    const ParsedJournal parsed = ParseJournal(bytes.data(), bytes.size());
    if (!parsed.error.empty()) {
        Refuse(cannot + parsed.error + ".");
        return;
    }
    if (parsed.base != GridHash(HeightMap)) {
        Refuse(levelName + " has changed since the last session left unsaved edits of it.\n"
               + "They are not applied to the changed level.");
        return;
    }

    // Applied first, asked after: the user sees what comes back, and a
    // journal that does not fit the level is found before anybody is asked.
    static uint16_t before[MAP_CELLS];
    memcpy(before, HeightMap, sizeof(before));
    replaying = true;
    const std::string problem = ReplayJournal(parsed.records, &LevelHistory(), HeightMap);
    replaying = false;
    auto undo = [] {
        memcpy(HeightMap, before, sizeof(before));
        LevelHistory().Reset();
        ShowGridChange(true);
    };
    if (!problem.empty()) {
        undo();
        Refuse(cannot + problem + ".");
        return;
    }
    if (!LevelHistory().Unsaved()) {
        // The edits came back to the level as it is: nothing to recover.
        undo();
        DeleteFileA(journal.Path().c_str());
        return;
    }
    ShowGridChange(true);
    const int answer = MessageBoxA(journalWindow, OfferText(parsed.records.size(), parsed.cutOff).c_str(), APP_TITLE,
                                   MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        undo();
        // No: the edits go. A box that could not be shown decides nothing.
        if (answer == IDNO) DeleteFileA(journal.Path().c_str());
        return;
    }
    // The journal is made again from the records (without a cut-off end),
    // in place of the old one, and goes on from there.
    journal.Hold();
    for (const JournalRecord& record : parsed.records) journal.Append(record.kind, record.cells);
    if (!journal.Release(true)) ShowJournalFailure();
}

} // namespace

void StartRecovery(HWND window, const std::string& levelPath)
{
    journalWindow = window;
    levelName = FileNameOf(levelPath);
    journal.Start(levelPath, GridHash(HeightMap));
    journalName = FileNameOf(journal.Path());
    // Until the old journal is dealt with, nothing may take its name.
    journal.Hold();
    LevelHistory().SetListener(Record);
    PostMessageA(window, WM_OFFER_RECOVERY, 0, 0);
}

bool RecoveryMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_OFFER_RECOVERY:
        OfferRecovery();
        if (!journal.Release(false)) ShowJournalFailure();
        return true;
    case WM_TIMER:
        if (wParam != JOURNAL_TIMER) return false;
        Flush();
        return true;
    case WM_QUERYENDSESSION:
        // No question at the session's end: everything goes to the journal,
        // which the next start offers back.
        LevelHistory().Checkpoint();
        Flush();
        *result = TRUE;
        return true;
    case WM_ENDSESSION:
        if (!wParam) return true;
        RecoveryKeep();
        DestroyWindow(window);
        return true;
    default: return false;
    }
}

void RecoverySaved()
{
    journal.Remove();
    journal.Rebase(GridHash(HeightMap));
    failureShown = false;
}

void RecoveryDiscarded()
{
    journal.Remove();
    failureShown = false;
}

void RecoveryKeep()
{
    LevelHistory().Checkpoint();
    Flush();
    journal.Close();
}
