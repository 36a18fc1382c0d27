// save_bench.cpp -- the `Save` keyword's work at a keystroke: undo and redo of the largest stroke, a save
//
// Each must take well under one frame (16 ms). The largest stroke changes
// every one of the 16,384 cells. Undo and redo are timed as Ctrl+Z and Ctrl+Y
// run them: the history's own work (the compare that ends a stroke, the cells
// written back) and the REBUILD of the patch on the composed editor's device.
// A save is WriteLevelFile into a scratch directory: the grid and the old
// file's tail into a new temporary file with the level's permissions, both
// hashed (to tell another program's change), flushed to the disk, renamed over
// level.dat.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "landscape/edit_history.h"
#include "landscape/heightmap.h"
#include "landscape/landscape.h"
#include "landscape/level_write.h"
#include "app/device_ready.h"
#include "shell/editor_screen.h"
#include "tests/support/display_fixture.h"

namespace {

bool OpenEditor()
{
    static int opened = 0; // 1 open, -1 failed
    if (!opened) opened = qmtest::OpenTestDisplay(640, 480) == 0 && BuildEditorScreen() == 0 ? 1 : -1;
    if (opened > 0) NotifyDeviceReady();
    return opened > 0;
}

// One whole-grid stroke on top of a grid of hills.
void WholeGridStroke(EditHistory& history)
{
    for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>((i * 37) % 1200);
    history.Reset();
    for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>(HeightMap[i] + 15);
    history.Checkpoint();
}

void BM_CheckpointLargestStroke(benchmark::State& state)
{
    static EditHistory history(HeightMap);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>(HeightMap[i] ^ 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(history.Checkpoint());
    }
}

// One iteration: Ctrl+Z then Ctrl+Y of the whole-grid stroke.
void BM_UndoRedoLargestStroke(benchmark::State& state)
{
    if (!OpenEditor()) {
        state.SkipWithError("the editor's display could not be opened");
        return;
    }
    static EditHistory history(HeightMap);
    WholeGridStroke(history);
    if (!history.NewestStroke() || history.NewestStroke()->size() != static_cast<size_t>(MAP_CELLS)) {
        state.SkipWithError("the stroke does not cover the grid");
        return;
    }
    for (auto _ : state) {
        history.Undo();
        LANDSCAPE.REBUILD();
        history.Redo();
        LANDSCAPE.REBUILD();
    }
    state.SetItemsProcessed(2 * state.iterations()); // items: one undo or one redo
}

// A save of a level whose file carries range(0) bytes after the grid.
void BM_SaveLevel(benchmark::State& state)
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/qm-save-bench-XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) {
            state.SkipWithError("no scratch directory");
            return;
        }
        dir = pattern;
    }
    std::ofstream(levelPath, std::ios::binary) << std::string(LEVEL_BYTES + state.range(0), '\x07');
    for (auto _ : state) {
        HeightMap[state.iterations() % MAP_CELLS] += 1;
        if (WriteLevelFile(nullptr).outcome != LEVEL_SAVED) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * (LEVEL_BYTES + state.range(0)));
}

} // namespace

BENCHMARK(BM_CheckpointLargestStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoLargestStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLevel)->ArgName("tail")->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
