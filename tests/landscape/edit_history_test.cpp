// edit_history_test.cpp -- undo and redo by stroke: exact heights, only changed cells, dropped redo, the bound
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "landscape/edit_history.h"

namespace {

using Grid = std::vector<uint16_t>;

// A grid of its own per test, with some relief, so that undo has to restore
// heights other than zero.
Grid Relief()
{
    Grid grid(MAP_CELLS);
    for (int32_t i = 0; i < MAP_CELLS; ++i) grid[i] = static_cast<uint16_t>((i * 37) % 1281);
    return grid;
}

// One stroke: `cells` cells from `first` on, each raised by `by`.
void Stroke(Grid& grid, int32_t first, int32_t cells, int32_t by)
{
    for (int32_t i = first; i < first + cells; ++i)
        grid[i % MAP_CELLS] = static_cast<uint16_t>(grid[i % MAP_CELLS] + by);
}

TEST(EditHistory, UndoAndRedoAcrossSeveralStrokesGiveBackTheExactHeights)
{
    Grid grid = Relief();
    EditHistory history(grid.data());
    std::vector<Grid> states{grid};
    // Overlapping strokes of different sizes, one across the grid's last cell.
    const struct {
        int32_t first, cells, by;
    } strokes[] = {{100, 9, 5}, {104, 36, 15}, {16380, 10, 7}, {0, MAP_CELLS, 1}};
    for (const auto& s : strokes) {
        Stroke(grid, s.first, s.cells, s.by);
        ASSERT_TRUE(history.Checkpoint());
        states.push_back(grid);
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(grid, states[k - 1]) << "undo to state " << k - 1;
    }
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(grid, states[0]);
    for (size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(grid, states[k]) << "redo to state " << k;
    }
    EXPECT_FALSE(history.Redo());
}

TEST(EditHistory, AStrokeKeepsOnlyTheCellsItChangedWithTheirOldAndNewHeights)
{
    Grid grid = Relief();
    EditHistory history(grid.data());
    const uint16_t before5 = grid[5], before9 = grid[9];
    grid[5] = 1000;
    grid[7] = static_cast<uint16_t>(grid[7] + 3);
    grid[7] = static_cast<uint16_t>(grid[7] - 3); // raised and lowered back: no change
    grid[9] = 0;
    ASSERT_TRUE(history.Checkpoint());
    const std::vector<EditHistory::CellChange>* stroke = history.NewestStroke();
    ASSERT_NE(stroke, nullptr);
    ASSERT_EQ(stroke->size(), 2u);
    EXPECT_EQ((*stroke)[0].cell, 5);
    EXPECT_EQ((*stroke)[0].before, before5);
    EXPECT_EQ((*stroke)[0].after, 1000);
    EXPECT_EQ((*stroke)[1].cell, 9);
    EXPECT_EQ((*stroke)[1].before, before9);
    EXPECT_EQ((*stroke)[1].after, 0);
    EXPECT_EQ(history.CellsKept(), 2u);
    // A checkpoint without any change is no stroke.
    EXPECT_FALSE(history.Checkpoint());
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST(EditHistory, ANewStrokeAfterAnUndoDropsTheRedoSteps)
{
    Grid grid = Relief();
    EditHistory history(grid.data());
    Stroke(grid, 10, 4, 5);
    history.Checkpoint();
    Stroke(grid, 20, 4, 5);
    history.Checkpoint();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.RedoCount(), 1u);
    Stroke(grid, 30, 4, 5);
    const Grid afterNewStroke = grid;
    // Redo first ends the stroke in progress, which drops the step it could have redone.
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(grid, afterNewStroke);
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.CellsKept(), 8u);
}

TEST(EditHistory, TheBoundDropsTheOldestStrokesFirstAndKeepsTheNewest)
{
    Grid grid = Relief();
    const Grid start = grid;
    EditHistory history(grid.data(), 10); // ten cell changes
    Stroke(grid, 0, 4, 1);                // A: 4 cells
    history.Checkpoint();
    const Grid afterA = grid;
    Stroke(grid, 100, 6, 1); // B: 6 cells, 10 kept: the bound is reached, not passed
    history.Checkpoint();
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.CellsKept(), 10u);
    Stroke(grid, 200, 4, 1); // C: 14 would be kept, so A goes
    history.Checkpoint();
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.CellsKept(), 10u);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo()) << "the oldest stroke is gone";
    EXPECT_EQ(grid, afterA);
    EXPECT_NE(grid, start);
    // The state the file holds is below the history now: it stays unsaved.
    EXPECT_TRUE(history.Unsaved());

    // A stroke larger than the whole bound is still kept, alone.
    Stroke(grid, 0, 20, 1);
    history.Checkpoint();
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.CellsKept(), 20u);
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(grid, afterA);
}

TEST(EditHistory, UnsavedFollowsTheSavedStateThroughEditsUndoAndRedo)
{
    Grid grid = Relief();
    EditHistory history(grid.data());
    EXPECT_FALSE(history.Unsaved()) << "the loaded grid is what the file holds";
    grid[42] = static_cast<uint16_t>(grid[42] + 1);
    EXPECT_TRUE(history.Unsaved()) << "an edit before its stroke ends";
    history.Checkpoint();
    EXPECT_TRUE(history.Unsaved());
    history.MarkSaved();
    EXPECT_FALSE(history.Unsaved());
    history.Undo();
    EXPECT_TRUE(history.Unsaved()) << "undone past the save";
    history.Redo();
    EXPECT_FALSE(history.Unsaved()) << "redone back to the save";
    Stroke(grid, 50, 3, 2);
    history.Checkpoint();
    EXPECT_TRUE(history.Unsaved());
    history.Undo();
    EXPECT_FALSE(history.Unsaved()) << "undone back to the save";
}

} // namespace
