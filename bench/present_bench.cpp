// present_bench.cpp -- the picture to the screen: the sdl host's two ways and SDL's other ways, in a real window
//
// Each iteration presents one 16-bit RGB565 frame of the editor's terrain
// scene to a window on the display ($DISPLAY; run it under Xvfb where there
// is no screen). Third argument: 0 an idle frame, where only a band of
// status-line rows differs from the frame before, 1 a moving one, where every
// row differs. Nothing waits for vsync. Counters: CPU time per frame of the
// whole process (all its threads, so llvmpipe's too) is the benchmark's CPU
// time; xserver_cpu is the X server's CPU time per frame, when the server is
// a local Xvfb or Xorg process.
//
//   Surface, Texture          the host's ways (platform/host/sdl_present.h)
//   *Scaled                   the same 640 x 480 picture scaled to a full-screen-sized window
//   *Twice                    the picture in a window at scale 2 (W32_SCALE=2), crisp
//   *Smooth                   640 x 480 in a 1400 x 1050 window (a maximised one), scaled smoothly
//   SdlRgb565Texture          the host before: an RGB565 streaming texture, all of it
//                             uploaded every frame (SDL converts it), drawn by the default renderer
//   SdlSoftwareRenderer       the same through SDL's software renderer
//   SdlBlitSurface            the window surface with SDL's own conversion of the whole picture
//
// The window surface is X11's shared-memory image. SDL would back it with a
// texture of its OpenGL renderer; run with SDL_FRAMEBUFFER_ACCELERATION=1 to
// measure that instead.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "d3d/memory_device.h"
#include "host/sdl_present.h"
#include "terrain_scene.h"

namespace {

using w32::host::Filter;
using w32::host::PresentedPicture;
using w32::host::PresentWay;
using w32::host::SdlPresent;

// The desktop-sized window of the scaled cases.
int gDesktopW = 1280, gDesktopH = 1024;

// --- Frames ----------------------------------------------------------------------

// Two frames to alternate: the idle pair differs in a status-line band of 14
// rows at the bottom, the moving pair in every row (two camera positions).
struct Frames {
    Frames(int w, int h, bool moving) : width(w), height(h)
    {
        a = Draw(w, h, TerrainScene());
        if (moving) {
            b = Draw(w, h, TerrainScene(20.5f, 30.0f, 92.0f));
        } else {
            b = a;
            for (int y = h - 16; y < h - 2; ++y)
                for (int x = 0; x < 200 && x < w; ++x) b[(size_t)y * w + x] ^= 0x0821;
        }
    }
    static std::vector<uint16_t> Draw(int w, int h, const TerrainScene& scene)
    {
        std::vector<uint16_t> color((size_t)w * h), depth((size_t)w * h);
        w32::d3d::RenderTarget t{color.data(), w, depth.data(), w, w, h};
        IDirect3DDevice7* device = nullptr;
        if (w32::d3d::CreateMemoryDevice(t, &device) == D3D_OK) {
            scene.SetUpDevice(device, w, h);
            scene.Draw(device, DRAWMODE_MAPWIRE, true, false, true);
            device->Release();
        }
        return color;
    }
    const uint16_t* Next() { return (flip = !flip) ? b.data() : a.data(); }
    int width, height;
    std::vector<uint16_t> a, b;
    bool flip = false;
};

// --- The X server's share ----------------------------------------------------------

// The process id of the local X server of $DISPLAY (Xvfb or Xorg), or 0.
pid_t FindXServer()
{
    const char* display = getenv("DISPLAY");
    if (!display || display[0] != ':') return 0;
    std::string want(display);
    want = want.substr(0, want.find('.'));
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = (pid_t)atoi(e->d_name);
        if (pid <= 0) continue;
        FILE* f = fopen(("/proc/" + std::string(e->d_name) + "/cmdline").c_str(), "rb");
        if (!f) continue;
        char buf[4096];
        const size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[n] = 0;
        std::vector<std::string> args;
        for (size_t i = 0; i < n; i += strlen(buf + i) + 1) args.emplace_back(buf + i);
        if (args.empty()) continue;
        const std::string exe = args[0].substr(args[0].rfind('/') + 1);
        if (exe != "Xvfb" && exe != "Xorg" && exe != "X") continue;
        for (const std::string& a : args)
            if (a == want) found = pid;
    }
    closedir(proc);
    return found;
}

double ProcessCpuSeconds(pid_t pid)
{
    if (pid <= 0) return 0;
    FILE* f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buf[1024];
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    // Fields after the command name, which is in parentheses: utime and stime are the 12th and 13th.
    const char* p = strrchr(buf, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return 0;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

pid_t gXServer = 0;

// --- A window to present to --------------------------------------------------------

struct Window {
    Window(int w, int h)
    {
        window = SDL_CreateWindow("present_bench", 0, 0, w, h, SDL_WINDOW_SHOWN);
        SDL_PumpEvents();
    }
    ~Window()
    {
        if (window) SDL_DestroyWindow(window);
    }
    SDL_Window* window;
};

// Runs `present` once per iteration and reports the counters.
template <typename Present>
void Measure(benchmark::State& state, Present present)
{
    const double x0 = ProcessCpuSeconds(gXServer);
    for (auto _ : state) {
        present();
        SDL_PumpEvents();
    }
    if (gXServer)
        state.counters["xserver_cpu"] =
            benchmark::Counter((ProcessCpuSeconds(gXServer) - x0) / (double)state.iterations());
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

// --- The host's ways -----------------------------------------------------------------

// The window the host's picture goes to.
enum class Shape {
    OneToOne,   // the picture's own size
    FullScreen, // the display's size, nearest
    Twice,      // twice the picture's size each way
    Smooth,     // 1400 x 1050, smoothly
};

void HostWay(benchmark::State& state, PresentWay way, Shape shape)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    Frames frames(w, h, state.range(2) != 0);
    int windowW = w, windowH = h;
    if (shape == Shape::FullScreen) {
        windowW = gDesktopW;
        windowH = gDesktopH;
    } else if (shape == Shape::Twice) {
        windowW = 2 * w;
        windowH = 2 * h;
    } else if (shape == Shape::Smooth) {
        windowW = 1400;
        windowH = 1050;
    }
    const Filter filter = shape == Shape::FullScreen ? Filter::Nearest : Filter::SmoothUnlessWhole;
    Window window(windowW, windowH);
    std::unique_ptr<SdlPresent> present(SdlPresent::Open(window.window, way, false));
    if (!present) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    state.SetLabel(present->Name());
    PresentedPicture picture;
    Measure(state, [&] {
        picture.Take(frames.Next(), w, w, h);
        present->Draw(picture, filter);
    });
}

void BM_Surface(benchmark::State& state)
{
    HostWay(state, PresentWay::Surface, Shape::OneToOne);
}
void BM_Texture(benchmark::State& state)
{
    HostWay(state, PresentWay::Texture, Shape::OneToOne);
}
void BM_SurfaceScaled(benchmark::State& state)
{
    HostWay(state, PresentWay::Surface, Shape::FullScreen);
}
void BM_TextureScaled(benchmark::State& state)
{
    HostWay(state, PresentWay::Texture, Shape::FullScreen);
}
void BM_SurfaceTwice(benchmark::State& state)
{
    HostWay(state, PresentWay::Surface, Shape::Twice);
}
void BM_TextureTwice(benchmark::State& state)
{
    HostWay(state, PresentWay::Texture, Shape::Twice);
}
void BM_SurfaceSmooth(benchmark::State& state)
{
    HostWay(state, PresentWay::Surface, Shape::Smooth);
}
void BM_TextureSmooth(benchmark::State& state)
{
    HostWay(state, PresentWay::Texture, Shape::Smooth);
}

// --- SDL's other ways -----------------------------------------------------------------

// An RGB565 streaming texture uploaded whole, as the host did before.
void Rgb565Texture(benchmark::State& state, Uint32 rendererFlags, bool scaled)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    Frames frames(w, h, state.range(2) != 0);
    Window window(scaled ? gDesktopW : w, scaled ? gDesktopH : h);
    SDL_Renderer* renderer = SDL_CreateRenderer(window.window, -1, rendererFlags);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    if (scaled) SDL_RenderSetLogicalSize(renderer, w, h);
    Measure(state, [&] {
        SDL_UpdateTexture(texture, nullptr, frames.Next(), w * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

void BM_SdlRgb565Texture(benchmark::State& state)
{
    Rgb565Texture(state, 0, false);
}
void BM_SdlRgb565TextureScaled(benchmark::State& state)
{
    Rgb565Texture(state, 0, true);
}
void BM_SdlSoftwareRenderer(benchmark::State& state)
{
    Rgb565Texture(state, SDL_RENDERER_SOFTWARE, false);
}

// The window surface with SDL's conversion of the whole RGB565 picture.
void BM_SdlBlitSurface(benchmark::State& state)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    Frames frames(w, h, state.range(2) != 0);
    Window window(w, h);
    SDL_Surface* target = SDL_GetWindowSurface(window.window);
    if (!target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    state.SetLabel(SDL_GetPixelFormatName(target->format->format));
    Measure(state, [&] {
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom((void*)frames.Next(), w, h, 16, w * 2, SDL_PIXELFORMAT_RGB565);
        SDL_BlitSurface(source, nullptr, SDL_GetWindowSurface(window.window), nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window.window);
    });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int moving = 0; moving <= 1; ++moving)
        for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) b->Args({w, h, moving});
}

void Mode640(benchmark::internal::Benchmark* b)
{
    b->Args({640, 480, 0});
    b->Args({640, 480, 1});
}

#define PRESENT_BENCHMARK(name, args) \
    BENCHMARK(name)->Apply(args)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)

PRESENT_BENCHMARK(BM_Surface, Sizes);
PRESENT_BENCHMARK(BM_Texture, Sizes);
PRESENT_BENCHMARK(BM_SdlRgb565Texture, Sizes);
PRESENT_BENCHMARK(BM_SdlSoftwareRenderer, Mode640);
PRESENT_BENCHMARK(BM_SdlBlitSurface, Mode640);
PRESENT_BENCHMARK(BM_SurfaceScaled, Mode640);
PRESENT_BENCHMARK(BM_TextureScaled, Mode640);
PRESENT_BENCHMARK(BM_SdlRgb565TextureScaled, Mode640);
PRESENT_BENCHMARK(BM_SurfaceTwice, Mode640);
PRESENT_BENCHMARK(BM_TextureTwice, Mode640);
PRESENT_BENCHMARK(BM_SurfaceSmooth, Mode640);
PRESENT_BENCHMARK(BM_TextureSmooth, Mode640);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* driver = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) {
        printf("present_bench: no display (%s): nothing measured. Under Xvfb:\n"
               "  xvfb-run -a -s '-screen 0 1280x1024x24' present_bench\n",
               driver ? driver : SDL_GetError());
        return 0;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        gDesktopW = desktop.w;
        gDesktopH = desktop.h;
    }
    gXServer = FindXServer();
    printf("present_bench: %s display %dx%d; X server %s\n", driver, gDesktopW, gDesktopH,
           gXServer ? std::to_string(gXServer).c_str() : "not found (no xserver_cpu)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
