// session.h -- runs the real quenmoor-editor on the headless host, for end-to-end tests
//
// API (namespace qmtest):
//   Session s = RunSession("win 800X600 ref", "frames 10\nscreenshot shot.png\n");
//     runs build/shell/quenmoor-editor in a fresh temporary directory (s.dir) with the
//     arguments, W32_HOST=headless and the script as W32_SCRIPT; s.exitCode is the process's
//     exit status (as WinMain's int result: -1 comes back as -1), s.log the text of
//     "norvask.log" (s.hasLog false when there is none), s.errors its standard error.
//   SessionOptions: desktop ("WxH" for W32_DESKTOP), files to put into the directory first
//     (e.g. a "level.dat"; those named in readOnly lose their write permission bits, which the
//     layer takes as the read-only attribute, for root too), a prepare step that gets the
//     directory before the program starts (for what is no plain file: a FIFO, a link), extra
//     environment settings, a timeout (seconds) after which the program is killed (s.timedOut).
//   LogBody(s): the log's lines after its five header lines; Summary(s): exit code, log and
//     standard error, for failure messages.
//   Screenshots are PNG files in s.dir: ReadPng(s.Path("shot.png")) (tests/support/picture.h).
//   SplitLines(text): the lines of a CR LF text, without their CR LF.
#pragma once

#include "tests/support/picture.h"

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qmtest {

struct SessionOptions {
    std::string desktop;                                    // W32_DESKTOP, empty: the host's default
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    std::function<void(const std::string& dir)> prepare;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> readOnly; // of those files: no write permission bit
    int timeoutSeconds = 120;
    // Looked at about every 0.2 ms while the program runs, with the session's
    // directory: true kills it (SIGKILL) there and then (Session::killed).
    std::function<bool(const std::string& dir)> killWhen;
};

struct Session {
    int exitCode = 0;
    bool timedOut = false;
    bool killed = false; // by SessionOptions::killWhen
    bool hasLog = false;
    std::string log;
    std::string errors;
    std::string dir;
    std::string Path(const std::string& name) const { return dir + "/" + name; }
};

Session RunSession(const std::string& arguments, const std::string& script, const SessionOptions& options = {});

std::vector<std::string> LogBody(const Session& session);
std::string Summary(const Session& session);

std::vector<std::string> SplitLines(const std::string& text);

// The path of the editor binary this build made.
const char* EditorPath();

} // namespace qmtest
