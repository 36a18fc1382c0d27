// script_commands.cpp -- the session script's commands that the layer carries out: fail, kill, wait, lose and signal
//
// `fail OPERATION CODE [COUNT] [skip K]` arms a fault in the layer's table,
// `kill OPERATION [skip K]` the death of the process in a call of one of its
// operations, `wait FILE` holds the session until a file appears (for a test
// that changes files beside the program at a known moment), `lose` loses
// every DirectDraw surface and `signal TERM|HUP` sends the process that signal,
// as a session manager would (session_end.cpp). The host reads the script and hands
// these lines on; what they mean is decided here, beside the state they change.
#include "win32/script_commands.h"

#include "common/faults.h"
#include "ddraw/surface_memory.h"
#include "host/layer_commands.h"
#include "host/session_script.h"

#include <signal.h>
#include <stdint.h>
#include <strings.h>
#include <unistd.h>

#include <string>

namespace w32::win32 {
namespace {

struct Fault {
    const char* operation; // the fault table's spelling
    int32_t code;
    int64_t count = 1;
    int64_t skip = 0;
};

// The words of a `fail` line; empty when they make a fault, otherwise what is wrong.
std::string ParseFail(const host::ScriptWords& w, Fault* f)
{
    const char* usage = "'fail' wants OPERATION CODE [COUNT] [skip K]";
    if (w.size() < 3) return usage;
    f->operation = FaultOperation(w[1].c_str());
    if (!f->operation)
        return "'fail': no operation '" + w[1] + "' can fail; those that can are " + FaultOperationList();
    int64_t code;
    if (!host::ParseScriptInteger(w[2], &code) || code < INT32_MIN || code > UINT32_MAX)
        return "'fail' wants a 32-bit code, e.g. 0x80004005, not '" + w[2] + "'";
    f->code = static_cast<int32_t>(static_cast<uint32_t>(code));
    if (std::string problem = FaultCodeProblem(f->operation, f->code); !problem.empty())
        return "'fail " + std::string(f->operation) + "': " + problem;
    size_t i = 3;
    if (i < w.size() && strcasecmp(w[i].c_str(), "skip") != 0) {
        if (!host::ParseScriptInteger(w[i], &f->count) || f->count < 1 || f->count > INT32_MAX)
            return "'fail' wants a COUNT of 1 ... 2147483647 calls, not '" + w[i] + "'";
        ++i;
    }
    if (i < w.size()) {
        if (strcasecmp(w[i].c_str(), "skip") != 0 || i + 2 != w.size()) return usage;
        if (!host::ParseScriptInteger(w[i + 1], &f->skip) || f->skip < 0 || f->skip > INT32_MAX)
            return "'fail' wants 'skip' 0 ... 2147483647 calls, not '" + w[i + 1] + "'";
    }
    return "";
}

std::string CheckFail(const host::ScriptWords& words)
{
    Fault f;
    return ParseFail(words, &f);
}

void RunFail(const host::ScriptWords& words)
{
    Fault f;
    if (ParseFail(words, &f).empty())
        ArmFault(f.operation, f.code, static_cast<int>(f.count), static_cast<int>(f.skip));
}

// The words of a `kill` line; empty when they make a crash point, otherwise what is wrong.
std::string ParseKill(const host::ScriptWords& w, const char** operation, int64_t* skip)
{
    const char* usage = "'kill' wants OPERATION [skip K]";
    if (w.size() != 2 && w.size() != 4) return usage;
    *operation = FaultOperation(w[1].c_str());
    if (!*operation)
        return "'kill': no operation '" + w[1] + "' can be stopped; those that can are " + FaultOperationList();
    *skip = 0;
    if (w.size() == 4) {
        if (strcasecmp(w[2].c_str(), "skip") != 0) return usage;
        if (!host::ParseScriptInteger(w[3], skip) || *skip < 0 || *skip > INT32_MAX)
            return "'kill' wants 'skip' 0 ... 2147483647 calls, not '" + w[3] + "'";
    }
    return "";
}

std::string CheckKill(const host::ScriptWords& words)
{
    const char* operation;
    int64_t skip;
    return ParseKill(words, &operation, &skip);
}

void RunKill(const host::ScriptWords& words)
{
    const char* operation;
    int64_t skip;
    if (ParseKill(words, &operation, &skip).empty()) ArmCrash(operation, static_cast<int>(skip));
}

std::string CheckWait(const host::ScriptWords& words)
{
    return words.size() == 2 ? "" : "'wait' wants one FILE";
}

// Nothing happens meanwhile: no message arrives and the clock stands still.
void RunWait(const host::ScriptWords& words)
{
    while (access(words[1].c_str(), F_OK) != 0) usleep(1000);
}

std::string CheckLose(const host::ScriptWords& words)
{
    return words.size() == 1 ? "" : "'" + words[0] + "' takes no arguments";
}

void RunLose(const host::ScriptWords&)
{
    ddraw::LoseAllSurfacesNow();
}

int SignalNumber(const std::string& name)
{
    if (strcasecmp(name.c_str(), "TERM") == 0) return SIGTERM;
    if (strcasecmp(name.c_str(), "HUP") == 0) return SIGHUP;
    return 0;
}

std::string CheckSignal(const host::ScriptWords& words)
{
    return words.size() == 2 && SignalNumber(words[1]) ? "" : "'" + words[0] + "' wants TERM or HUP";
}

void RunSignal(const host::ScriptWords& words)
{
    raise(SignalNumber(words[1]));
}

} // namespace

void RegisterScriptCommands()
{
    host::SetLayerCommands({
        {"fail", "fail OPERATION CODE [N] [skip K]", true, CheckFail, RunFail},
        {"kill", "kill OPERATION [skip K]", true, CheckKill, RunKill},
        {"wait", "wait FILE", false, CheckWait, RunWait},
        {"lose", "lose", false, CheckLose, RunLose},
        {"signal", "signal TERM|HUP", false, CheckSignal, RunSignal},
    });
}

} // namespace w32::win32
