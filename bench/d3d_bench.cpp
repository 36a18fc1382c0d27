// d3d_bench.cpp -- the software device on the editor's terrain frame, and a plain memory fill for scale
//
// Each benchmark draws one frame per iteration into memory buffers of the
// display size: "solid" is the clear plus the solid terrain pass ("Map"
// without the outline), "wire" "Wireframe", "both" "Map Wireframe" with the
// overlay and the brush outline. Counters: fps, and ns per covered pixel
// (pixels that differ from the clear colour after the frame).
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "common/rgb565.h"
#include "d3d/memory_device.h"
#include "d3d/raster_family.h"
#include "terrain_scene.h"

namespace {

struct Frame {
    Frame(int w, int h) : width(w), height(h), color((size_t)w * h), depth((size_t)w * h)
    {
        w32::d3d::RenderTarget t{color.data(), w, depth.data(), w, w, h};
        w32::d3d::CreateMemoryDevice(t, &device);
        scene.SetUpDevice(device, w, h);
    }
    ~Frame() { device->Release(); }
    int Covered() const
    {
        uint16_t sky = w32::D3DColorTo565(0x00007CF0);
        return (int)std::count_if(color.begin(), color.end(), [&](uint16_t p) { return p != sky; });
    }
    int width, height;
    std::vector<uint16_t> color, depth;
    IDirect3DDevice7* device = nullptr;
    TerrainScene scene;
};

void Report(benchmark::State& state, const Frame& f)
{
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["covered_px"] = f.Covered();
    state.counters["s_per_covered_px"] = benchmark::Counter((double)state.iterations() * f.Covered(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Third argument: the family of raster routines, 0 the fastest the processor
// has, N the table's row N (1 the scalar reference), for comparison.
void BM_Solid(benchmark::State& state)
{
    w32::d3d::SpanPath family = nullptr;
    if (state.range(2) > 0) {
        family = &w32::d3d::FamilyTable()[(size_t)state.range(2) - 1];
        if (!family->supported()) {
            state.SkipWithError("this processor lacks the family's instructions");
            return;
        }
        state.SetLabel(family->label);
    }
    w32::d3d::UseSpanPath(family);
    Frame f((int)state.range(0), (int)state.range(1));
    for (auto _ : state) {
        f.scene.DrawSolid(f.device);
        benchmark::DoNotOptimize(f.color.data());
    }
    Report(state, f);
    w32::d3d::UseSpanPath(nullptr);
}

void BM_Mode(benchmark::State& state, int16_t mode)
{
    Frame f((int)state.range(0), (int)state.range(1));
    for (auto _ : state) {
        f.scene.Draw(f.device, mode, true, false, mode == DRAWMODE_MAPWIRE);
        benchmark::DoNotOptimize(f.color.data());
    }
    Report(state, f);
}

void BM_Wire(benchmark::State& state)
{
    BM_Mode(state, DRAWMODE_WIREFRAME);
}
void BM_Both(benchmark::State& state)
{
    BM_Mode(state, DRAWMODE_MAPWIRE);
}

// The memory limit: filling the same colour and depth buffers once, as Clear does.
void BM_MemoryFill(benchmark::State& state)
{
    Frame f((int)state.range(0), (int)state.range(1));
    for (auto _ : state) {
        std::fill(f.color.begin(), f.color.end(), (uint16_t)0x03FD);
        std::fill(f.depth.begin(), f.depth.end(), (uint16_t)0xFFFF);
        benchmark::DoNotOptimize(f.color.data());
        benchmark::DoNotOptimize(f.depth.data());
    }
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

// Each family of the table at 640 x 480.
void EveryFamily(benchmark::internal::Benchmark* b)
{
    for (size_t row = 0; row < w32::d3d::FamilyTable().size(); ++row) b->Args({640, 480, (int64_t)row + 1});
}

// Clear alone through the device.
void BM_Clear(benchmark::State& state)
{
    Frame f((int)state.range(0), (int)state.range(1));
    for (auto _ : state) {
        f.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00007CF0, 1.0f, 0);
        benchmark::DoNotOptimize(f.color.data());
    }
}

} // namespace

BENCHMARK(BM_Solid)->Args({640, 480, 0})->Args({1024, 768, 0})->Apply(EveryFamily)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wire)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Both)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clear)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryFill)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
