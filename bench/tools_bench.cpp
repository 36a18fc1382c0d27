// tools_bench.cpp -- the Tools keyword's work per frame: the largest brush steps, a frame's brush edit, the Overview
//
// The largest brush is 17 x 17 cells (size 16), round with the softest
// falloff. A step runs sixty times a second of stroke time, so a frame of a
// 30-frames-a-second machine makes two; the step must take well under a
// millisecond. The brush's frame is TOOLEDIT on the composed editor: the
// footprint's weights, two steps with the REBUILD and the pick between them,
// the REBUILD after. The Overview is its whole picture, drawn every frame.
#include <benchmark/benchmark.h>

#include <math.h>

#include "app/device_ready.h"
#include "controls/screen.h"
#include "draw/display.h"
#include "landscape/brush_tools.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "landscape/overview.h"
#include "shell/editor_screen.h"
#include "shell/tools_mode.h"
#include "tests/support/display_fixture.h"

namespace {

bool OpenEditor()
{
    static int opened = 0; // 1 open, -1 failed
    if (!opened) {
        toolsMode = 1;
        opened = qmtest::OpenTestDisplay(640, 480) == 0 && BuildEditorScreen() == 0 ? 1 : -1;
        if (opened > 0) NotifyDeviceReady();
    }
    return opened > 0;
}

// Rough hills, so that every step changes every cell of the footprint.
void Hills()
{
    for (int32_t r = 0; r < MAP_SIZE; ++r)
        for (int32_t c = 0; c < MAP_SIZE; ++c)
            SetHeight(r, c, static_cast<uint16_t>(600 + 400 * sin(c * 0.7) * cos(r * 0.9)));
    SyncFineHeights();
}

FOOTPRINT Largest(uint8_t shape, uint8_t falloff)
{
    FOOTPRINT f;
    ShapeFootprint(&f, TOOLS_BRUSH_SIZE_MAX, shape, falloff);
    f.row0 = 120; // across the map's corner, as bad as it gets for the wrap
    f.column0 = 120;
    return f;
}

void BM_ShapeFootprint(benchmark::State& state)
{
    FOOTPRINT f;
    for (auto _ : state) {
        ShapeFootprint(&f, TOOLS_BRUSH_SIZE_MAX, SHAPE_ROUND, FALLOFF_MAX);
        benchmark::DoNotOptimize(f.weight[8][8]);
    }
}

// The steps of the largest round soft brush; the hills are put back every
// 64 steps, so that smoothing and flattening always have work to do.
template <typename Step>
void RunSteps(benchmark::State& state, Step step)
{
    Hills();
    const FOOTPRINT f = Largest(SHAPE_ROUND, FALLOFF_MAX);
    int64_t n = 0;
    for (auto _ : state) {
        if ((++n & 63) == 0) {
            state.PauseTiming();
            Hills();
            state.ResumeTiming();
        }
        step(f);
        benchmark::DoNotOptimize(HeightMap[CellIndex(128, 128)]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SmoothStepLargestRound(benchmark::State& state)
{
    RunSteps(state, [](const FOOTPRINT& f) { SmoothStep(f, BRUSH_STRENGTH_MAX); });
}
void BM_ShiftStepLargestRound(benchmark::State& state)
{
    RunSteps(state, [](const FOOTPRINT& f) { ShiftStep(f, 7, (f.row0 & 1) == 0); });
}
void BM_FlattenStepLargestRound(benchmark::State& state)
{
    RunSteps(state, [](const FOOTPRINT& f) { FlattenStep(f, 3, 600); });
}
void BM_LevelStepLargestSquare(benchmark::State& state)
{
    Hills();
    const FOOTPRINT f = Largest(SHAPE_SQUARE, 0);
    bool raise = true;
    for (auto _ : state) {
        LevelStep(f, 15, raise);
        raise = !raise;
        benchmark::DoNotOptimize(HeightMap[CellIndex(128, 128)]);
    }
}

// One frame's brush edit with the largest round smooth brush at 30 frames a
// second: two steps, the patch rebuilt and picked again between them.
void BM_SmoothFrameAt30Fps(benchmark::State& state)
{
    if (!OpenEditor()) {
        state.SkipWithError("the editor's display could not be opened");
        return;
    }
    Hills();
    LANDSCAPE.brushSize = TOOLS_BRUSH_SIZE_MAX;
    LANDSCAPE.brushStrength = BRUSH_STRENGTH_MAX;
    LANDSCAPE.tools.tool = TOOL_SMOOTH;
    LANDSCAPE.tools.shape = SHAPE_ROUND;
    LANDSCAPE.tools.falloff = FALLOFF_MAX;
    LANDSCAPE.mouseState = MOUSE_RAISE;
    LANDSCAPE.tools.stroking = 1;
    LANDSCAPE.frameMs = 33;
    LANDSCAPE.REBUILD();
    qmtest::MoveCursorToClient(320, 250);
    PICK pick{};
    if (LANDSCAPE.PICKVERTEX(&pick) < 0) {
        state.SkipWithError("nothing under the cursor");
        return;
    }
    for (auto _ : state) {
        LANDSCAPE.tools.carry = 0; // 33 ms: 1980 / 1000, two steps every frame
        LANDSCAPE.TOOLEDIT(pick);
    }
    LANDSCAPE.mouseState = MOUSE_NONE;
}

// The Overview's whole picture at one and at two pixels a cell.
void BM_OverviewPicture(benchmark::State& state)
{
    if (!OpenEditor()) {
        state.SkipWithError("the editor's display could not be opened");
        return;
    }
    Hills();
    OverviewMap.scale = static_cast<int32_t>(state.range(0));
    OverviewMap.width = OverviewMap.height = MAP_SIZE * OverviewMap.scale;
    OverviewWindow.visible = 1;
    for (auto _ : state) {
        if (DRAW(&OverviewMap) < 0) {
            state.SkipWithError("the picture failed");
            break;
        }
    }
    OverviewWindow.visible = 0;
}

} // namespace

BENCHMARK(BM_ShapeFootprint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothStepLargestRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftStepLargestRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlattenStepLargestRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStepLargestSquare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothFrameAt30Fps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewPicture)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
