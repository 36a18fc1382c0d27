// host.cpp -- choosing the host (W32_HOST) and the headless host's settings
//
// W32_HOST: "sdl" (default) or "headless". The sdl host reads W32_PRESENT
// (auto, surface, texture) and W32_SCALE (auto, 1 ... 16); the headless host reads W32_DESKTOP=WxH (default
// 1024x768) and W32_SCRIPT=file. A bad setting stops the program with a
// message on standard error and exit code 2.
#include "host/host.h"
#include "host/host_headless.h"
#include "host/present_way.h"
#include "host/window_scale.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace w32::host {

Host* CreateSdlHost(PresentWay way, ScaleSetting scale); // host_sdl.cpp

namespace {

std::unique_ptr<Host>& Slot()
{
    static std::unique_ptr<Host> host;
    return host;
}

[[noreturn]] void SettingError(const std::string& what)
{
    fprintf(stderr, "w32: %s\n", what.c_str());
    exit(2);
}

// The whole script. A directory opens as a file would and reads as nothing,
// which would run as an empty script; it is refused, as is any read error.
// A pipe is read to its end (a script may come from a process substitution).
bool ReadScript(const char* path, std::string* text, std::string* error)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        *error = strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        close(fd);
        *error = "it is a directory";
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

Host* CreateFromEnvironment()
{
    const char* name = getenv("W32_HOST");
    if (!name || !*name || strcmp(name, "sdl") == 0) {
        PresentWay way;
        const char* present = getenv("W32_PRESENT");
        if (!ParsePresentWay(present, &way))
            SettingError(std::string("W32_PRESENT must be auto, surface or texture, not '") + present + "'");
        ScaleSetting scale;
        const char* scaleText = getenv("W32_SCALE");
        if (!ParseScaleSetting(scaleText, &scale))
            SettingError(std::string("W32_SCALE must be auto or a whole number from 1 to ")
                         + std::to_string(kMaxFixedScale) + ", not '" + scaleText + "'");
        return CreateSdlHost(way, scale);
    }
    if (strcmp(name, "headless") != 0)
        SettingError(std::string("W32_HOST must be sdl or headless, not '") + name + "'");

    int width = 1024, height = 768;
    if (const char* desktop = getenv("W32_DESKTOP")) {
        char extra;
        if (sscanf(desktop, "%dx%d%c", &width, &height, &extra) != 2 || width < 1 || height < 1 || width > 16384
            || height > 16384)
            SettingError(std::string("W32_DESKTOP must be WIDTHxHEIGHT, not '") + desktop + "'");
    }
    std::vector<ScriptCommand> script;
    std::string scriptName = "(no script)";
    if (const char* path = getenv("W32_SCRIPT"); path && *path) {
        scriptName = path;
        std::string text, error;
        if (!ReadScript(path, &text, &error)) SettingError("cannot read the script '" + scriptName + "': " + error);
        if (!ParseScript(text, &script, &error)) SettingError(scriptName + ":" + error);
    }
    return new HeadlessHost(width, height, true, std::move(script), scriptName);
}

} // namespace

Host& Current()
{
    if (!Slot()) Slot().reset(CreateFromEnvironment());
    return *Slot();
}

void Install(Host* host)
{
    Slot().reset(host);
}

Host* Installed()
{
    return Slot().get();
}

} // namespace w32::host
