// frame_bench.cpp -- the whole UpdateFrame of the composed editor per drawing mode, on the headless host
//
// The editor's screen at 640 x 480 (and 1024 x 768) over a synthetic height map
// of rolling hills; the cursor rests over the terrain so that the brush
// outline is drawn. One iteration is one UpdateFrame: clears, the landscape's
// passes, the outline, the toolkit, the status line and the present. With
// `reuse` 0 every frame is drawn (W32_FRAME_REUSE=0); with 1 the device gives
// back the repeated frame, as in the idle editor.
#include <benchmark/benchmark.h>

#include <math.h>

#include <w32_layer.h>

#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "landscape/terrain_passes.h"
#include "app/device_ready.h"
#include "shell/editor_screen.h"
#include "shell/update_frame.h"
#include "tests/support/display_fixture.h"

namespace {

void FillHills()
{
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            double h = 420 + 380 * sin(c * 0.21) * cos(r * 0.17) + 260 * sin((r + c) * 0.09) - 150;
            SetHeight(r, c, h < 60 ? 0 : (uint16_t)(h > 1280 ? 1280 : h));
        }
}

void BM_UpdateFrame(benchmark::State& state)
{
    static int openWidth = 0;
    const int width = (int)state.range(1), height = (int)state.range(2);
    if (openWidth != width) { // the editor's screen exists once per display size
        if (openWidth) qmtest::CloseTestDisplay();
        if (qmtest::OpenTestDisplay(width, height) != 0 || BuildEditorScreen() != 0) {
            state.SkipWithError("the editor's display could not be opened");
            return;
        }
        FillHills();
        NotifyDeviceReady();
        openWidth = width;
    }
    LANDSCAPE.drawMode = (int16_t)state.range(0);
    w32::UseFrameReuse(state.range(3) != 0);
    qmtest::MoveCursorToClient(width / 2, height * 3 / 4);
    for (auto _ : state) {
        if (UpdateFrame() < 0) {
            state.SkipWithError("UpdateFrame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    w32::UseFrameReuse(true);
}

// Every drawing mode the landscape has, at both sizes, drawn and given back.
void EveryMode(benchmark::internal::Benchmark* b)
{
    const int sizes[][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes)
        for (const DRAWMODEPASSES& mode : DRAW_MODES)
            for (int reuse : {0, 1}) b->Args({mode.mode, size[0], size[1], reuse});
}

} // namespace

BENCHMARK(BM_UpdateFrame)->ArgNames({"mode", "w", "h", "reuse"})->Apply(EveryMode)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
