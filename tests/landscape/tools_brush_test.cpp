// tools_brush_test.cpp -- the Tools keyword's brushes: footprint shapes, the round soft hill, smoothing, flattening,
// the map's wrap-around, exact undo, and a stroke that comes out the same at 30, 60 and 1000 frames a second
#include <math.h>

#include <algorithm>
#include <vector>

#include "landscape/brush_tools.h"
#include "landscape/edit_history.h"
#include "landscape_fixture.h"
#include "w32_layer.h"

namespace {

std::vector<uint16_t> Snapshot()
{
    return std::vector<uint16_t>(HeightMap, HeightMap + MAP_CELLS);
}

// Rolling ground between 100 and 700, the same every time.
void Hills()
{
    for (int32_t r = 0; r < MAP_SIZE; ++r)
        for (int32_t c = 0; c < MAP_SIZE; ++c)
            SetHeight(r, c, static_cast<uint16_t>(400.0 + 300.0 * sin(c / 7.0) * cos(r / 5.0)));
}

FOOTPRINT Footprint(int32_t size, uint8_t shape, uint8_t falloff, int32_t row0, int32_t column0)
{
    FOOTPRINT f;
    ShapeFootprint(&f, size, shape, falloff);
    f.row0 = row0;
    f.column0 = column0;
    return f;
}

// Distance of footprint cell (i, j) from the centre, straight-line.
float Distance(const FOOTPRINT& f, int32_t i, int32_t j)
{
    const float c = static_cast<float>(f.size) * 0.5f;
    return hypotf(static_cast<float>(i) - c, static_cast<float>(j) - c);
}

class ToolsBrush : public LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        SyncFineHeights();
    }
};

TEST_F(ToolsBrush, FootprintsHaveTheirShapeAndFallOffTowardTheRim)
{
    const struct {
        int32_t size;
        uint8_t shape;
        int cells; // cells of the shape
    } cases[] = {
        {0, SHAPE_ROUND, 1},  {2, SHAPE_ROUND, 9},     {4, SHAPE_ROUND, 21},   {4, SHAPE_SQUARE, 25},
        {5, SHAPE_ROUND, 32}, {16, SHAPE_SQUARE, 289}, {16, SHAPE_ROUND, 225},
    };
    for (const auto& c : cases) {
        for (uint8_t falloff : {uint8_t(0), uint8_t(5), FALLOFF_MAX}) {
            SCOPED_TRACE(::testing::Message()
                         << "size " << c.size << " shape " << int(c.shape) << " falloff " << int(falloff));
            const FOOTPRINT f = Footprint(c.size, c.shape, falloff, 0, 0);
            int cells = 0;
            for (int32_t i = 0; i < FOOTPRINT_SIDE_MAX; ++i) {
                for (int32_t j = 0; j < FOOTPRINT_SIDE_MAX; ++j) {
                    const float w = f.weight[i][j];
                    if (i > c.size || j > c.size) {
                        ASSERT_EQ(w, 0.0f) << "outside the footprint";
                        continue;
                    }
                    cells += w > 0.0f;
                    ASSERT_LE(w, 1.0f);
                    if (falloff == 0 && w > 0.0f) {
                        ASSERT_EQ(w, 1.0f) << "without falloff the full strength";
                    }
                    // The eight symmetries of the square: mirror and swap.
                    const int32_t mi = c.size - i, mj = c.size - j;
                    ASSERT_EQ(w, f.weight[mi][j]);
                    ASSERT_EQ(w, f.weight[i][mj]);
                    ASSERT_EQ(w, f.weight[j][i]);
                }
            }
            EXPECT_EQ(cells, c.cells);
            // Every cell on the axes through the centre belongs to the shape.
            const int32_t mid = c.size / 2;
            for (int32_t k = 0; k <= c.size; ++k) EXPECT_GT(f.weight[mid][k], 0.0f) << k;
            if (c.shape == SHAPE_ROUND) {
                // Nearer the centre never weighs less.
                for (int32_t i = 0; i <= c.size; ++i)
                    for (int32_t j = 0; j <= c.size; ++j)
                        for (int32_t k = 0; k <= c.size; ++k)
                            if (Distance(f, i, j) < Distance(f, mid, k)) {
                                ASSERT_GE(f.weight[i][j], f.weight[mid][k])
                                    << i << "," << j << " vs " << mid << "," << k;
                            }
            }
        }
    }
    // The falloff softens the rim only: the centre keeps full strength.
    const FOOTPRINT soft = Footprint(16, SHAPE_ROUND, FALLOFF_MAX, 0, 0);
    EXPECT_EQ(soft.weight[8][8], 1.0f);
    EXPECT_LT(soft.weight[8][0], 0.05f);
    EXPECT_GT(soft.weight[8][4], 0.3f);
    EXPECT_LT(soft.weight[8][4], 0.7f);
}

TEST_F(ToolsBrush, ARoundSoftRaiseIsRoundAndKeepsToItsShape)
{
    for (int32_t size : {16, 9}) {
        SCOPED_TRACE(size);
        memset(HeightMap, 0, sizeof(HeightMap));
        SyncFineHeights();
        const FOOTPRINT f = Footprint(size, SHAPE_ROUND, 6, 50, 60);
        for (int step = 0; step < 40; ++step) ShiftStep(f, 15, true);
        // Cells at the same distance from the centre stand at the same height,
        // and the farther of two cells never stands higher: the hill's contours
        // are circles, cut by the cells' grid only.
        for (int32_t i = 0; i <= size; ++i) {
            for (int32_t j = 0; j <= size; ++j) {
                const uint16_t h = GetHeight(50 + i, 60 + j);
                for (int32_t k = 0; k <= size; ++k) {
                    for (int32_t l = 0; l <= size; ++l) {
                        const float d1 = Distance(f, i, j), d2 = Distance(f, k, l);
                        const uint16_t other = GetHeight(50 + k, 60 + l);
                        if (d1 == d2) {
                            ASSERT_EQ(h, other) << i << "," << j << " and " << k << "," << l;
                        }
                        if (d1 < d2) {
                            ASSERT_GE(h, other) << i << "," << j << " and " << k << "," << l;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(GetHeight(50 + size / 2, 60 + size / 2), 600) << "40 steps of 15 at the centre";
        // Only cells of the round shape rise; the ground around it is untouched.
        int changed = 0;
        for (int32_t r = 0; r < MAP_SIZE; ++r) {
            for (int32_t c = 0; c < MAP_SIZE; ++c) {
                if (GetHeight(r, c) == 0) continue;
                ++changed;
                const int32_t i = r - 50, j = c - 60;
                ASSERT_TRUE(i >= 0 && j >= 0 && i <= size && j <= size && f.weight[i][j] > 0.0f) << r << "," << c;
            }
        }
        EXPECT_GT(changed, size * size * 3 / 4) << "most of the circle rises";
        EXPECT_EQ(GetHeight(50, 60), 0);
    }
}

TEST_F(ToolsBrush, SmoothingASpikeLowersItRaisesItsNeighboursAndNeverOvershoots)
{
    const int32_t row = 20, column = 30;
    for (uint8_t falloff : {uint8_t(0), FALLOFF_MAX}) {
        SCOPED_TRACE(int(falloff));
        memset(HeightMap, 0, sizeof(HeightMap));
        SetHeight(row, column, 1000);
        SyncFineHeights();
        const FOOTPRINT f = Footprint(4, SHAPE_ROUND, falloff, row - 2, column - 2);
        uint16_t spike = 1000;
        for (int step = 0; step < 60; ++step) {
            SmoothStep(f, 15);
            const uint16_t now = GetHeight(row, column);
            // The spike only ever comes down; what it loses raises the ground
            // around it (until, with water all around, everything sinks back).
            EXPECT_LT(now, step == 0 ? 1000 : 1001) << step;
            for (int32_t dr = -1; dr <= 1 && step < 10; ++dr)
                for (int32_t dc = -1; dc <= 1; ++dc) EXPECT_GT(GetHeight(row + dr, column + dc), 0) << step;
            EXPECT_LE(now, spike) << step;
            // Nothing leaves the range the ground had, and the spike stays the
            // highest cell: every cell moved at most half way to its neighbours'
            // mean (each by its own rounding to a whole height).
            uint16_t highest = 0;
            for (int32_t cell = 0; cell < MAP_CELLS; ++cell) {
                if (cell == CellIndex(row, column)) continue;
                ASSERT_LE(HeightMap[cell], 1000);
                highest = std::max(highest, HeightMap[cell]);
            }
            EXPECT_GE(now + 1, highest) << "step " << step << " (heights are whole: one unit of rounding)";
            spike = now;
        }
        EXPECT_LT(spike, 200) << "sixty steps at full strength flatten most of it";
    }
    // Flat ground stays exactly as it is.
    for (int32_t cell = 0; cell < MAP_CELLS; ++cell) HeightMap[cell] = 321;
    SmoothStep(Footprint(16, SHAPE_ROUND, 0, 5, 5), 15);
    for (int32_t cell = 0; cell < MAP_CELLS; ++cell) ASSERT_EQ(HeightMap[cell], 321);
}

TEST_F(ToolsBrush, FlattenReachesTheTargetAndStopsThere)
{
    Hills();
    SyncFineHeights();
    const uint16_t target = 420;
    const FOOTPRINT f = Footprint(6, SHAPE_SQUARE, 4, 40, 40);
    const std::vector<uint16_t> start = Snapshot();
    std::vector<uint16_t> before = start;
    for (int step = 0; step < 400; ++step) {
        FlattenStep(f, 5, target);
        // Each cell moves straight toward the target and never past it.
        for (int32_t i = 0; i <= 6; ++i) {
            for (int32_t j = 0; j <= 6; ++j) {
                const int32_t cell = CellIndex(40 + i, 40 + j);
                const int was = before[cell], now = HeightMap[cell], from = start[cell];
                ASSERT_LE(std::abs(now - target), std::abs(was - target)) << i << "," << j;
                ASSERT_LE(std::min(from, (int)target), now);
                ASSERT_LE(now, std::max(from, (int)target));
            }
        }
        before = Snapshot();
    }
    for (int32_t i = 0; i <= 6; ++i)
        for (int32_t j = 0; j <= 6; ++j) EXPECT_EQ(GetHeight(40 + i, 40 + j), target) << i << "," << j;
    FlattenStep(f, 15, target);
    EXPECT_EQ(Snapshot(), before) << "at the target nothing moves any more";
    EXPECT_EQ(GetHeight(39, 40), start[CellIndex(39, 40)]) << "outside the footprint";
}

// Every tool, applied across the map's corner, does to the cells there
// exactly what it does to the same ground away from the edges; each stroke
// is undone and redone exactly.
TEST_F(ToolsBrush, EditsWrapAroundTheMapAndUndoExactly)
{
    const struct {
        const char* name;
        void (*stroke)(const FOOTPRINT&);
    } tools[] = {
        {"level raise",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) LevelStep(f, 9, true);
         }},
        {"level lower",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) LevelStep(f, 9, false);
         }},
        {"soft raise",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) ShiftStep(f, 9, true);
         }},
        {"soft lower",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) ShiftStep(f, 9, false);
         }},
        {"smooth",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) SmoothStep(f, 15);
         }},
        {"flatten",
         [](const FOOTPRINT& f) {
             for (int k = 0; k < 7; ++k) FlattenStep(f, 15, 500);
         }},
    };
    // The corner footprint covers rows 124..127, 0..4 and columns 123..127, 0..3.
    const int32_t shift = 40;
    for (const auto& tool : tools) {
        for (uint8_t falloff : {uint8_t(0), uint8_t(7)}) {
            SCOPED_TRACE(::testing::Message() << tool.name << ", falloff " << int(falloff));
            Hills();
            EditHistory history(HeightMap);
            const std::vector<uint16_t> before = Snapshot();
            SyncFineHeights();
            tool.stroke(Footprint(8, SHAPE_ROUND, falloff, 124, 123));
            const std::vector<uint16_t> across = Snapshot();

            // The same ground moved away from the edges, edited there.
            for (int32_t r = 0; r < MAP_SIZE; ++r)
                for (int32_t c = 0; c < MAP_SIZE; ++c) SetHeight(r + shift, c + shift, before[CellIndex(r, c)]);
            SyncFineHeights();
            tool.stroke(Footprint(8, SHAPE_ROUND, falloff, 124 + shift, 123 + shift));
            int changed = 0;
            for (int32_t r = 0; r < MAP_SIZE; ++r) {
                for (int32_t c = 0; c < MAP_SIZE; ++c) {
                    ASSERT_EQ(GetHeight(r + shift, c + shift), across[CellIndex(r, c)]) << r << "," << c;
                    changed += across[CellIndex(r, c)] != before[CellIndex(r, c)];
                }
            }
            EXPECT_GT(changed, 20);
            // Cells on both sides of both edges are edited.
            int top = 0, bottom = 0, left = 0, right = 0;
            for (int32_t r = 0; r < MAP_SIZE; ++r) {
                for (int32_t c = 0; c < MAP_SIZE; ++c) {
                    if (across[CellIndex(r, c)] == before[CellIndex(r, c)]) continue;
                    (r < 64 ? top : bottom) += 1;
                    (c < 64 ? left : right) += 1;
                }
            }
            EXPECT_GT(top, 0);
            EXPECT_GT(bottom, 0);
            EXPECT_GT(left, 0);
            EXPECT_GT(right, 0);

            // Undo and redo of the stroke across the edges.
            std::copy(before.begin(), before.end(), HeightMap);
            history.Reset();
            SyncFineHeights();
            tool.stroke(Footprint(8, SHAPE_ROUND, falloff, 124, 123));
            ASSERT_TRUE(history.Checkpoint());
            ASSERT_TRUE(history.Undo());
            EXPECT_EQ(Snapshot(), before);
            ASSERT_TRUE(history.Redo());
            EXPECT_EQ(Snapshot(), across);
        }
    }
}

TEST_F(ToolsBrush, WithoutFalloffTheRoundBrushLevelsItsOwnCellsOnly)
{
    // A round footprint of 5 x 5 leaves out the four corners.
    const int32_t row0 = 60, column0 = 70;
    const FOOTPRINT round = Footprint(4, SHAPE_ROUND, 0, row0, column0);
    const FOOTPRINT square = Footprint(4, SHAPE_SQUARE, 0, row0, column0);
    // A high corner and a low centre: in the round shape the plain cells are
    // the highest and wait for the low one; in the square the corner is.
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4; ++j) SetHeight(row0 + i, column0 + j, 100);
    SetHeight(row0, column0, 900);
    SetHeight(row0 + 2, column0 + 2, 50);
    LevelStep(round, 5, true);
    EXPECT_EQ(GetHeight(row0 + 2, column0 + 2), 55) << "uneven within the shape: the low cell rises";
    EXPECT_EQ(GetHeight(row0 + 2, column0 + 3), 100) << "and the highest cells of the shape wait";
    EXPECT_EQ(GetHeight(row0, column0), 900) << "the corner is not part of it";
    LevelStep(square, 5, true);
    EXPECT_EQ(GetHeight(row0 + 2, column0 + 3), 105) << "in the square the corner is the highest";
    EXPECT_EQ(GetHeight(row0, column0), 900);
}

// The brush step in whole frames through DRAW, as the editor runs it.
class ToolsStroke : public LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        land->tools.on = 1;
        land->camX = 30.0f;
        land->camZ = 70.0f;
        land->brushSize = 8;
        land->brushStrength = 6;
        CursorAt(VIEW_W / 2, VIEW_H / 2 + 40);
    }

    // A press, `frames` frames of `frameMs` each, the release; the heights after it.
    std::vector<uint16_t> Stroke(uint32_t frameMs, int frames, UINT press = WM_LBUTTONDOWN)
    {
        Hills();
        w32::SetTicks(500000);
        land->lastTick = 500000;
        land->REBUILD();
        land->handler(land.get(), press, 0, 0);
        for (int k = 0; k < frames; ++k) {
            w32::AdvanceTicks(frameMs);
            EXPECT_EQ(land->DRAW(), 0);
            device.draws.clear(); // only the heights matter here
            device.calls.clear();
        }
        land->handler(land.get(), press + 1, 0, 0);
        return Snapshot();
    }
};

TEST_F(ToolsStroke, AStrokeComesOutTheSameAtThirtySixtyAndAThousandFramesASecond)
{
    const struct {
        const char* name;
        uint8_t tool, shape, falloff;
        UINT press;
    } cases[] = {
        {"raise, square, levelling", TOOL_RAISE, SHAPE_SQUARE, 0, WM_LBUTTONDOWN},
        {"lower, round, soft", TOOL_RAISE, SHAPE_ROUND, 6, WM_RBUTTONDOWN},
        {"smooth", TOOL_SMOOTH, SHAPE_ROUND, 3, WM_LBUTTONDOWN},
        {"flatten", TOOL_FLATTEN, SHAPE_SQUARE, 10, WM_LBUTTONDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        land->tools.tool = c.tool;
        land->tools.shape = c.shape;
        land->tools.falloff = c.falloff;
        // 960 ms after the first frame at 32, 16 and 1 ms a frame.
        const std::vector<uint16_t> thirty = Stroke(32, 31, c.press);
        const std::vector<uint16_t> sixty = Stroke(16, 61, c.press);
        const std::vector<uint16_t> thousand = Stroke(1, 961, c.press);
        Hills();
        const std::vector<uint16_t> ground = Snapshot();
        EXPECT_NE(sixty, ground) << "the stroke edits";
        EXPECT_TRUE(thirty == sixty) << "30 and 60 frames a second";
        EXPECT_TRUE(thousand == sixty) << "1000 and 60 frames a second";
    }
}

TEST_F(ToolsStroke, ASecondOfStrokeIsSixtyStepsAndAClickIsOne)
{
    const struct {
        uint32_t frameMs;
        int frames; // after the stroke's first
        uint32_t steps;
    } cases[] = {
        {16, 0, 1},   // a click edits at once
        {1, 16, 1},   // and the next step comes a sixtieth of a second later
        {1, 17, 2},   //
        {16, 62, 60}, // 1 + 992 ms x 60 / 1000
        {33, 30, 60}, // 1 + 990 ms x 60 / 1000
        {500, 2, 31}, // a frame longer than 250 ms counts as 250: no burst after a stall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.frameMs << " ms");
        land->tools.stroking = 0;
        land->frameMs = 5000; // what the frame before the press took does not count
        uint32_t steps = land->TOOLSTEPS();
        land->frameMs = c.frameMs;
        for (int k = 0; k < c.frames; ++k) steps += land->TOOLSTEPS();
        EXPECT_EQ(steps, c.steps);
    }
    // The press starts the count again.
    land->tools.stroking = 1;
    land->handler(land.get(), WM_RBUTTONDOWN, 0, 0);
    land->frameMs = 1;
    EXPECT_EQ(land->TOOLSTEPS(), 1u);
}

TEST_F(ToolsStroke, FlattenTakesTheHeightUnderThePickWhenTheStrokeStarts)
{
    land->tools.tool = TOOL_FLATTEN;
    land->tools.falloff = 0;
    Hills();
    land->REBUILD();
    PICK pick{};
    ASSERT_EQ(land->PICKVERTEX(&pick), 0);
    const uint16_t under = GetHeight(70 + pick.row, 30 + pick.column);
    w32::SetTicks(200000);
    land->lastTick = 200000;
    land->handler(land.get(), WM_LBUTTONDOWN, 0, 0);
    for (int k = 0; k < 400; ++k) {
        w32::AdvanceTicks(16);
        land->DRAW();
        // The ground under the pick is part of the edit; the target stays.
        EXPECT_EQ(land->tools.flattenTarget, under);
    }
    // Under the brush where it ended up, the ground is at the target.
    ASSERT_EQ(land->PICKVERTEX(&pick), 0);
    const int32_t half = (land->brushSize + 1) / 2;
    for (int32_t i = 0; i <= land->brushSize; ++i)
        for (int32_t j = 0; j <= land->brushSize; ++j)
            ASSERT_EQ(GetHeight(70 + pick.row - half + i, 30 + pick.column - half + j), under) << i << "," << j;
}

TEST_F(ToolsStroke, TheRoundOutlineIsARingOnTheGroundThroughTheOutermostCells)
{
    land->tools.shape = SHAPE_ROUND;
    Hills();
    land->REBUILD();
    for (int32_t size : {1, 8, 16}) {
        SCOPED_TRACE(size);
        land->brushSize = static_cast<uint8_t>(size);
        device.draws.clear();
        const PICK pick{17, 18};
        ASSERT_EQ(land->BRUSH(pick), 0);
        ASSERT_EQ(device.draws.size(), 1u);
        const RecordedDraw& d = device.draws[0];
        EXPECT_EQ(d.type, D3DPT_LINELIST);
        EXPECT_EQ(d.fvf, 0x112u);
        ASSERT_EQ(d.indexCount, 2 * d.vertexCount) << "a closed ring of lines";
        const int32_t half = (size + 1) / 2;
        const float centreX = 2.0f * (pick.column - half + size * 0.5f) - 35.0f;
        const float centreZ = 2.0f * (pick.row - half + size * 0.5f) - 35.0f;
        float lowest = 1e9f, highest = -1e9f;
        for (DWORD v = 0; v < d.vertexCount; ++v) {
            const float* p = &d.vertexData[v * 8];
            // Radius size / 2 cells, two patch units a cell.
            EXPECT_NEAR(hypotf(p[0] - centreX, p[2] - centreZ), static_cast<float>(size), 1e-3f);
            lowest = std::min(lowest, p[1]);
            highest = std::max(highest, p[1]);
            EXPECT_EQ(d.indices[2 * v], v);
            EXPECT_EQ(d.indices[2 * v + 1], (v + 1) % d.vertexCount);
        }
        // On the ground: within the heights of the patch vertices it crosses.
        EXPECT_GT(lowest, 100 * 0.009f - 1e-3f);
        EXPECT_LT(highest, 700 * 0.009f + 1e-3f);
    }
}

TEST_F(ToolsStroke, BigBrushesArePickedWhereverTheyFitInThePatch)
{
    // With the keyword the pick's border is what the footprint needs, so a
    // 17-cell brush still reaches rows and columns 9..26; without it the
    // border grows with the size on both sides.
    const struct {
        uint8_t tools;
        uint8_t size;
        int first, last;
    } cases[] = {{1, 16, 9, 26}, {1, 5, 4, 32}, {1, 0, 1, 34}, {0, 5, 6, 29}, {0, 0, 1, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tools " << int(c.tools) << " size " << int(c.size));
        land->tools.on = c.tools;
        land->brushSize = c.size;
        // Put a lone candidate at each place in turn: it is picked exactly inside the window.
        for (int32_t k = 0; k < PATCH_SIZE; ++k) {
            for (auto& p : land->viewPos) {
                p[0] = 100.0f; // far off the cursor's ray: no candidate
                p[1] = 100.0f;
                p[2] = 10.0f;
            }
            const int32_t v = k * PATCH_SIZE + k;
            land->viewPos[v][0] = 0.0f;
            land->viewPos[v][1] = 0.0f;
            land->viewPos[v][2] = 10.0f;
            CursorAt(VIEW_W / 2, VIEW_H / 2);
            PICK pick{};
            const bool inside = k >= c.first && k <= c.last;
            EXPECT_EQ(land->PICKVERTEX(&pick) == 0, inside) << k;
        }
    }
}

} // namespace
