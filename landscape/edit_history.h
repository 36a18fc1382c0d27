// edit_history.h -- undo and redo of the height map by stroke, and whether the grid is saved
//
// A stroke is every edit between two checkpoints; the editor takes one at each
// mouse press and release and at each change of the focus, so a stroke runs
// from a press to its release (or to the loss of the focus). Nothing hooks the
// brush: a checkpoint compares the grid with the copy taken at the previous
// one, so every edit lands in some stroke, whenever it happened. A stroke keeps
// only the cells that differ, each with its height before and after.
//
// The history is bounded by the number of cell changes it keeps, oldest
// strokes first out; kHistoryCells is generous: at a stroke of 500 cells every
// two seconds it holds about nine hours of editing. A new stroke after an undo
// drops the strokes that could have been redone.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <vector>

#include "landscape/heightmap.h"

class EditHistory {
public:
    static constexpr size_t kHistoryCells = size_t(1) << 23; // cell changes kept, 6 bytes each (48 MiB)

    struct CellChange {
        uint16_t cell;   // element of the grid, 0..16383
        uint16_t before; // height before the stroke
        uint16_t after;  // height after it
        bool operator==(const CellChange&) const = default;
    };

    enum class Change { Stroke, Undo, Redo };
    // Told of each change as it happens: a new stroke, an undo or a redo, with
    // the stroke's cells as the stroke made them (an undo puts back `before`).
    using Listener = void (*)(Change change, const std::vector<CellChange>& cells);

    // Watches `grid` (MAP_CELLS heights); its present contents are the start,
    // and count as saved.
    explicit EditHistory(uint16_t* grid, size_t cellLimit = kHistoryCells);

    // Takes the grid as it is now as the start again: no strokes, saved.
    void Reset();

    // Ends the stroke in progress: the cells that changed since the previous
    // checkpoint become one stroke on top of the history (dropping the redo
    // strokes). True when there was a change.
    bool Checkpoint();

    // Checkpoint, then put the cells of the newest applied stroke back to
    // their heights before it. False when there is nothing to undo.
    bool Undo();
    // Checkpoint, then apply the stroke undone last again. False when there is
    // nothing to redo (also after a new stroke dropped the redo steps).
    bool Redo();

    // The grid as it is now (after a checkpoint) is what the level file holds.
    void MarkSaved();
    // The grid differs from the saved state: a stroke since the save, an undo
    // or redo away from it, or edits not yet checkpointed.
    bool Unsaved() const;

    size_t UndoCount() const { return applied_; }
    size_t RedoCount() const { return strokes_.size() - applied_; }
    size_t CellsKept() const { return cellsKept_; }
    // The newest applied stroke's cells, in grid order (what Undo takes back).
    const std::vector<CellChange>* NewestStroke() const;
    // The cells of the stroke Redo would apply, in grid order; nullptr for none.
    const std::vector<CellChange>* NextRedoStroke() const;

    // One listener (nullptr: none); Reset keeps it.
    void SetListener(Listener listener) { listener_ = listener; }

private:
    struct Stroke {
        uint64_t serial; // unique, rising: the state after this stroke
        std::vector<CellChange> cells;
    };

    // Serial of the state the grid is in (as of the last checkpoint).
    uint64_t CurrentSerial() const { return applied_ ? strokes_[applied_ - 1].serial : baseSerial_; }

    uint16_t* grid_;
    size_t cellLimit_;
    uint16_t baseline_[MAP_CELLS]; // the grid at the last checkpoint, undo or redo
    std::deque<Stroke> strokes_;   // oldest first
    size_t applied_ = 0;           // strokes_[0, applied_) are applied, the rest can be redone
    size_t cellsKept_ = 0;
    uint64_t nextSerial_ = 1;
    uint64_t baseSerial_ = 0;  // the state below the oldest stroke kept
    uint64_t savedSerial_ = 0; // the state the level file holds; 0 at start
    Listener listener_ = nullptr;
};

// The history of the HeightMap, made on first use: the grid as it is then is
// the start and counts as saved (the Save keyword first asks for it after
// LoadLevel).
EditHistory& LevelHistory();
