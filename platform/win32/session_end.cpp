// session_end.cpp -- SIGTERM and SIGHUP as the end of the user's session
//
// A process the system asks to end (SIGTERM: a session manager, `kill`, a
// shutdown; SIGHUP: the terminal or the login session went away) hears what a
// Windows program hears when its session ends: WM_QUERYENDSESSION, then
// WM_ENDSESSION with wParam TRUE, sent to each top-level window; lParam is
// ENDSESSION_CLOSEAPP for SIGTERM and ENDSESSION_LOGOFF for SIGHUP. A window
// that answers WM_QUERYENDSESSION with FALSE keeps the session going (all then
// hear WM_ENDSESSION with FALSE). Once WM_ENDSESSION has been sent, the process
// ends as Windows ends it, unless the program has destroyed its windows by
// then and so ends in order by itself: it dies of the signal's default
// action, so that whoever sent it sees the process end by it. A process
// without a window ends so at once.
//
// The signal handler only records the signal (async-signal-safe); the
// messages go out the next time the program looks for or waits for messages.
// A second signal before the first is delivered ends the process at once, so
// that a program that no longer looks for messages still ends.
#include "win32/window_state.h"

#include <w32_layer.h>

#include <signal.h>
#include <string.h>

#include <vector>

namespace w32 {
namespace {

volatile sig_atomic_t pendingSignal = 0;

void OnSignal(int signalNumber)
{
    if (pendingSignal) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    pendingSignal = signalNumber;
}

} // namespace

void HandleSessionEndSignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a file operation in progress is not cut short
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

namespace win32 {

void DeliverSessionEnd()
{
    static bool delivering = false;
    if (!pendingSignal || delivering) return;
    delivering = true;
    const int signalNumber = pendingSignal;
    const LPARAM why = signalNumber == SIGHUP ? static_cast<LPARAM>(ENDSESSION_LOGOFF) : ENDSESSION_CLOSEAPP;
    std::vector<HWND> windows;
    for (Window* w : State().windows)
        if (!w->destroyed) windows.push_back(ToHandle(w));
    bool agreed = true;
    for (HWND hwnd : windows)
        if (LiveWindow(hwnd) && !SendTo(hwnd, WM_QUERYENDSESSION, 0, why)) agreed = false;
    for (HWND hwnd : windows)
        if (LiveWindow(hwnd)) SendTo(hwnd, WM_ENDSESSION, agreed ? TRUE : FALSE, why);
    // A process with no window to hear it, or one that kept its window,
    // ends as the session does.
    bool left = windows.empty();
    for (HWND hwnd : windows) left = left || LiveWindow(hwnd);
    if (agreed && left) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
    }
    pendingSignal = 0;
    delivering = false;
}

} // namespace win32
} // namespace w32
