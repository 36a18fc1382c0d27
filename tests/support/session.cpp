// session.cpp -- end-to-end runs of the editor binary: fork, headless host, script, log, screenshots
#include "tests/support/session.h"

#include "tests/support/display_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace qmtest {

const char* EditorPath()
{
    return QM_EDITOR_PATH;
}

static void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

Session RunSession(const std::string& arguments, const std::string& script, const SessionOptions& options)
{
    Session session;
    session.dir = MakeTempDir("qmsession");
    const std::string scriptPath = session.dir + "/session.txt";
    const std::string errorsPath = session.dir + "/stderr.txt";
    WriteFile(scriptPath, script);
    // Files are written in list order, so a later entry with the same name wins; prepare then sees
    // them, and write bits are cleared last, after all writing is done.
    for (const auto& [name, bytes] : options.files) WriteFile(session.dir + "/" + name, bytes);
    if (options.prepare) options.prepare(session.dir);
    for (const std::string& name : options.readOnly) chmod((session.dir + "/" + name).c_str(), 0444);

    // The arguments go through argv, split at spaces: the layer's main joins
    // them again with single spaces, as Windows would hand them over.
    std::vector<std::string> words;
    std::string word;
    for (char c : arguments) {
        // Runs of spaces collapse and no quoting is honoured: "win  800X600 ref" gives three
        // words.
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);

    pid_t child = fork();
    if (child == 0) {
        // The child exits with 126 when it cannot enter the folder and with 127 when exec fails;
        // _exit skips the runner's exit handlers.
        if (chdir(session.dir.c_str()) != 0) _exit(126);
        int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) dup2(errors, 2);
        // Standard input and output go to /dev/null, so the program never waits on the runner's
        // input.
        int nothing = open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            dup2(nothing, 0);
            dup2(nothing, 1);
        }
        // These are set in the child only, leaving the runner's environment as it was;
        // options.environment comes last and can override them.
        setenv("W32_HOST", "headless", 1);
        setenv("W32_SCRIPT", scriptPath.c_str(), 1);
        if (!options.desktop.empty()) setenv("W32_DESKTOP", options.desktop.c_str(), 1);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(EditorPath()));
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(EditorPath(), argv.data());
        _exit(127);
    }

    // A safety net against a hanging program, not a measurement.
    int status = 0;
    // time() counts whole seconds, so a run may last up to about a second beyond timeoutSeconds.
    const time_t deadline = time(nullptr) + options.timeoutSeconds;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) break;
        if (time(nullptr) > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            session.timedOut = true;
            break;
        }
        if (options.killWhen && options.killWhen(session.dir)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            session.killed = true;
            break;
        }
        // With a killWhen check the loop wakes every 0.2 ms so the check sees changes quickly;
        // otherwise it wakes every 2 ms.
        usleep(options.killWhen ? 200 : 2000);
    }
    // The status byte is read as a signed char, so 255 comes back as -1; a death by signal gives
    // 128 plus the signal's number, 137 for SIGKILL.
    if (WIFEXITED(status))
        session.exitCode = (int)(signed char)WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        session.exitCode = 128 + WTERMSIG(status);

    session.errors = ReadFileText(errorsPath);
    std::ifstream log(session.dir + "/norvask.log", std::ios::binary);
    // hasLog tells a missing log from an empty one, which the text alone cannot.
    session.hasLog = log.good();
    session.log = ReadFileText(session.dir + "/norvask.log");
    return session;
}

std::vector<std::string> LogBody(const Session& session)
{
    std::vector<std::string> lines = SplitLines(session.log);
    // With fewer than five lines, nothing is dropped.
    if (lines.size() < 5) return lines;
    return std::vector<std::string>(lines.begin() + 5, lines.end());
}

std::string Summary(const Session& session)
{
    return "exit " + std::to_string(session.exitCode) + (session.timedOut ? " (timed out)" : "") + "\nlog:\n"
           + session.log + "\nstderr:\n" + session.errors;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // Only CR LF ends a line, and a lone LF stays inside it: "a\r\nb" gives "a" and "b", and a
        // trailing CR LF adds no empty last line.
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace qmtest
