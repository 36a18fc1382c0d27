// w32_layer.h -- the layer's own controls, for tests, benchmarks and tools
//
// Not part of Win32: nothing in the program's folders includes this file.
// Tests use it to run in-process on the headless host, drive its virtual
// clock and cursor, inject faults and take screenshots.
//
// Namespaces in the layer: `w32` holds what the layer offers beyond Win32
// (this file) and what all its parts share (common/); each part's own
// workings live in `w32::<folder>` (win32, gdi, ddraw, d3d, host), so that a
// qualified name says which folder it comes from. The Win32 and DirectX entry
// points themselves stay global, as the program calls them.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <stdint.h>

#include <vector>

namespace w32 {

// Read every W32_ setting now; a bad one stops the process with a message on
// standard error and exit code 2. The process entry calls this before WinMain,
// so that a bad setting stops the program before it starts.
void CheckSettings();

// SIGTERM and SIGHUP end the session as on Windows: the program's windows
// hear WM_QUERYENDSESSION and WM_ENDSESSION the next time it looks for
// messages, and a program that keeps its window then ends by the signal. The
// process entry calls this before WinMain.
void HandleSessionEndSignals();

// Select the headless host with a virtual desktop of this size. Call before
// any other layer function in the process (tests call it in main / SetUp).
void UseHeadlessHost(int desktopWidth = 1024, int desktopHeight = 768);

// The headless virtual clock (GetTickCount).
void SetTicks(uint32_t ms);
void AdvanceTicks(uint32_t ms);

// Queue input on the headless host as the user would give it; the messages
// arrive through the window's message queue (PeekMessageA / GetMessageA).
// Coordinates are client coordinates of the application window.
void MoveCursorTo(int clientX, int clientY);
void PressButton(int button /* 0 left, 1 right, 2 middle */);
void ReleaseButton(int button);
void TurnWheel(int notches);
void PressKey(unsigned vk);
void ReleaseKey(unsigned vk);

// How the next message box is answered: a button (IDOK, IDYES, IDNO ...), 0
// for Return (its default button), or the user's Escape or click on its close
// box, which mean Cancel where the box has it (OK in a box with only OK) and
// do nothing in any other box, which then takes its default button.
constexpr int kAnswerEscape = -2;
constexpr int kAnswerClose = -3;
void AnswerNextMessageBox(int answer);

// After `skip` calls that go through, the next `count` calls of `operation`
// fail with `result` (see faults.cpp for the names). An unknown operation or a
// success code stops the process with a message: such a fault would never fire.
void FailNext(const char* operation, HRESULT result, int count = 1, int skip = 0);
void ClearFailures();

// Every surface becomes lost (calls return DDERR_SURFACELOST until Restore).
void LoseAllSurfaces();

// What the window shows, as last presented, to an 8-bit RGB PNG. False on failure.
bool SaveScreenshot(const char* pngPath);
// Any surface of the layer to an 8-bit RGB PNG.
bool SaveSurfacePng(IDirectDrawSurface7* surface, const char* pngPath);

// The families of routines the Direct3D device fills triangles and draws
// wireframe edges with, as its table (platform/d3d/raster_family.cpp) lists
// them: the scalar reference first, then from the slowest to the fastest.
// Every family draws the same pixels.
struct RasterFamilyInfo {
    const char* name;  // as W32_RASTER and UseRasterFamily take it
    const char* label; // as tests, benchmarks and messages show it
    bool supported;    // whether this processor runs it
};
std::vector<RasterFamilyInfo> RasterFamilies();

// Pins the family by its name, or "best" (the fastest the processor has;
// the default). False, changing nothing, for an unknown name or a family the
// processor lacks.
bool UseRasterFamily(const char* name);

// Whether a Direct3D device over a surface may give back its last frame's
// result when a frame asks for exactly the same drawing (W32_FRAME_REUSE;
// on by default). The pictures are the same either way.
void UseFrameReuse(bool on);

// Whether the primary surface tells the host which of its rows changed since
// it was last shown (W32_CHANGED_ROWS; on by default), or hands over the
// whole picture for the host to compare. The pictures are the same either way.
void UseChangedRows(bool on);

// Destroy every window and queued message and reset focus and clock, so that
// one test process can start the program's objects again from scratch.
void ResetLayer();

// Icon resource `id` of the module: 32 x 32 pixels, rows top to bottom,
// 0xAARRGGBB (alpha 0 = transparent). LoadIconA(module, MAKEINTRESOURCEA(id))
// then finds it and the sdl host shows it as the window icon. The Linux
// executable calls this from a static constructor, before main: the layer must
// keep the table in storage that is ready then (a function-local static).
void RegisterIconResource(int id, const uint32_t* argb32x32);

// The program's answers to --version and --help, as Windows keeps a version
// resource: `version` is the whole line for --version ("NAME X.Y.Z"), `usage`
// the program's part of --help, to which the process entry adds the layer's
// settings. The entry answers either option before the layer or the program
// starts (no window, no file) and exits with 0; without this registration the
// options reach the program as words of its command line. Called, like
// RegisterIconResource, from a static constructor before main.
void RegisterProgramText(const char* version, const char* usage);

} // namespace w32
