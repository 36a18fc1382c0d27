// layer_controls.cpp -- w32_layer.h: the layer's own controls for tests, benchmarks and tools
//
// The input functions queue host events on the headless host, exactly as a
// script would; the messages arrive through the message queue. On another
// host they say so on standard error and do nothing.
#include "win32/script_commands.h"
#include "win32/window_state.h"

#include "common/faults.h"
#include "ddraw/surface_memory.h"
#include "gdi/font_face.h"
#include "host/host_headless.h"
#include "host/png_file.h"

#include <w32_layer.h>

#include <stdio.h>
#include <stdlib.h>

namespace w32 {
namespace {

host::HeadlessHost* Headless(const char* what)
{
    auto* headless = dynamic_cast<host::HeadlessHost*>(&host::Current());
    if (!headless) fprintf(stderr, "w32: %s needs the headless host\n", what);
    return headless;
}

void QueueMouse(host::EventKind kind, int button)
{
    host::HeadlessHost* h = Headless("mouse input");
    if (!h) return;
    host::Event e{kind};
    e.button = button;
    h->CursorPos(&e.x, &e.y);
    h->Queue(e);
}

void QueueKey(host::EventKind kind, unsigned vk)
{
    host::HeadlessHost* h = Headless("key input");
    if (!h) return;
    host::Event e{kind};
    e.vk = vk;
    h->Queue(e);
}

} // namespace

void CheckSettings()
{
    win32::RegisterScriptCommands(); // before the host reads the script
    host::Current();                 // the host's own settings: W32_HOST, W32_DESKTOP, W32_SCRIPT, ...
    if (const std::string problem = gdi::FontSettingProblem(); !problem.empty()) {
        fprintf(stderr, "w32: %s\n", problem.c_str());
        exit(2);
    }
}

void UseHeadlessHost(int desktopWidth, int desktopHeight)
{
    // The environment's host is never made here; a scripted headless host
    // (the program's own) is replaced too: in-process callers drive the host
    // themselves. The tests' own host only changes its desktop.
    auto* current = dynamic_cast<host::HeadlessHost*>(host::Installed());
    if (current && !current->Scripted()) {
        current->SetDesktop(desktopWidth, desktopHeight);
        return;
    }
    host::Install(new host::HeadlessHost(desktopWidth, desktopHeight, false, {}, "(tests)"));
}

void SetTicks(uint32_t ms)
{
    if (host::HeadlessHost* h = Headless("SetTicks")) h->SetTicks(ms);
}

void AdvanceTicks(uint32_t ms)
{
    if (host::HeadlessHost* h = Headless("AdvanceTicks")) h->SetTicks(h->Ticks() + ms);
}

void MoveCursorTo(int clientX, int clientY)
{
    host::HeadlessHost* h = Headless("MoveCursorTo");
    if (!h) return;
    POINT p{clientX, clientY};
    if (win32::Window* w = win32::HostWindow()) {
        RECT r = win32::ClientRectOnDesktop(w);
        p.x += r.left;
        p.y += r.top;
    }
    host::Event e{host::EventKind::MouseMove};
    e.x = p.x;
    e.y = p.y;
    h->Queue(e);
}

void PressButton(int button)
{
    QueueMouse(host::EventKind::ButtonDown, button);
}
void ReleaseButton(int button)
{
    QueueMouse(host::EventKind::ButtonUp, button);
}

void TurnWheel(int notches)
{
    host::HeadlessHost* h = Headless("TurnWheel");
    if (!h) return;
    host::Event e{host::EventKind::Wheel};
    e.delta = notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) h->Queue(e);
}

void PressKey(unsigned vk)
{
    QueueKey(host::EventKind::KeyDown, vk);
}
void ReleaseKey(unsigned vk)
{
    QueueKey(host::EventKind::KeyUp, vk);
}

static_assert(kAnswerEscape == host::kAnswerEscape && kAnswerClose == host::kAnswerClose);

void AnswerNextMessageBox(int answer)
{
    if (host::HeadlessHost* h = Headless("AnswerNextMessageBox")) h->AnswerNext(answer);
}

void FailNext(const char* operation, HRESULT result, int count, int skip)
{
    // A fault that cannot be armed would leave a test passing for the wrong
    // reason: stop it at once.
    if (!ArmFault(operation, result, count, skip)) {
        fprintf(stderr, "w32: FailNext(\"%s\", 0x%x, %d, %d): %s\n", operation, static_cast<unsigned>(result), count,
                skip,
                FaultOperation(operation) ? FaultCodeProblem(operation, result).c_str()
                                          : ("the operations that can fail are " + FaultOperationList()).c_str());
        abort();
    }
}

void ClearFailures()
{
    ClearFaults();
}

void LoseAllSurfaces()
{
    ddraw::LoseAllSurfacesNow();
}

bool SaveScreenshot(const char* pngPath)
{
    return host::Current().SaveScreenshot(pngPath);
}

bool SaveSurfacePng(IDirectDrawSurface7* surface, const char* pngPath)
{
    SurfaceMemory memory;
    if (!surface || !ddraw::GetSurfaceMemory(surface, &memory)) return false;
    return host::WritePng565(pngPath, memory.pixels, memory.pitch, memory.width, memory.height);
}

void ResetLayer()
{
    win32::ResetWindows();
    ClearFaults();
    if (auto* h = dynamic_cast<host::HeadlessHost*>(&host::Current())) h->Reset();
    win32::ResetCursor();
}

} // namespace w32
