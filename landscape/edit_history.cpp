// edit_history.cpp -- strokes found by comparing the grid with its copy, undone and redone cell by cell
#include "landscape/edit_history.h"

#include <string.h>

EditHistory::EditHistory(uint16_t* grid, size_t cellLimit) : grid_(grid), cellLimit_(cellLimit)
{
    // Reset takes the grid as the start, so a new history has no strokes and counts as saved.
    Reset();
}

void EditHistory::Reset()
{
    memcpy(baseline_, grid_, sizeof(baseline_));
    strokes_.clear();
    applied_ = 0;
    cellsKept_ = 0;
    // Both serials get a fresh value, so no serial of an earlier state can match, and Unsaved
    // stays false until the grid changes.
    baseSerial_ = savedSerial_ = nextSerial_++;
}

bool EditHistory::Checkpoint()
{
    // Most checkpoints find nothing: a whole-grid compare says so at once.
    if (memcmp(baseline_, grid_, sizeof(baseline_)) == 0) return false;
    Stroke stroke{nextSerial_++, {}};
    for (int32_t i = 0; i < MAP_CELLS; ++i)
        if (grid_[i] != baseline_[i])
            stroke.cells.push_back(CellChange{static_cast<uint16_t>(i), baseline_[i], grid_[i]});
    // The copy moves up to the grid, so the next checkpoint sees only later edits.
    memcpy(baseline_, grid_, sizeof(baseline_));

    // A new stroke after an undo: what could have been redone is gone.
    while (strokes_.size() > applied_) {
        cellsKept_ -= strokes_.back().cells.size();
        strokes_.pop_back();
    }
    cellsKept_ += stroke.cells.size();
    strokes_.push_back(std::move(stroke));
    ++applied_;
    if (listener_) listener_(Change::Stroke, strokes_.back().cells);
    // Oldest first out, but the newest stroke always stays.
    while (cellsKept_ > cellLimit_ && strokes_.size() > 1) {
        cellsKept_ -= strokes_.front().cells.size();
        // The dropped stroke's result becomes the state below the oldest kept stroke. Every kept
        // stroke is applied here, since the redo strokes are already gone, so applied_ falls with
        // it.
        baseSerial_ = strokes_.front().serial;
        strokes_.pop_front();
        --applied_;
    }
    return true;
}

bool EditHistory::Undo()
{
    // Edits not yet checkpointed become a stroke first, so they are what this undoes.
    Checkpoint();
    if (applied_ == 0) return false;
    const Stroke& stroke = strokes_[--applied_];
    // Writing the copy too keeps the next checkpoint from recording the undo itself as a stroke.
    for (const CellChange& c : stroke.cells) grid_[c.cell] = baseline_[c.cell] = c.before;
    if (listener_) listener_(Change::Undo, stroke.cells);
    return true;
}

bool EditHistory::Redo()
{
    Checkpoint();
    if (applied_ == strokes_.size()) return false;
    const Stroke& stroke = strokes_[applied_++];
    for (const CellChange& c : stroke.cells) grid_[c.cell] = baseline_[c.cell] = c.after;
    if (listener_) listener_(Change::Redo, stroke.cells);
    return true;
}

void EditHistory::MarkSaved()
{
    Checkpoint();
    savedSerial_ = CurrentSerial();
}

bool EditHistory::Unsaved() const
{
    // The raw compare catches edits made since the last checkpoint, which have no serial yet.
    return CurrentSerial() != savedSerial_ || memcmp(baseline_, grid_, sizeof(baseline_)) != 0;
}

const std::vector<EditHistory::CellChange>* EditHistory::NewestStroke() const
{
    return applied_ ? &strokes_[applied_ - 1].cells : nullptr;
}

const std::vector<EditHistory::CellChange>* EditHistory::NextRedoStroke() const
{
    return applied_ < strokes_.size() ? &strokes_[applied_].cells : nullptr;
}

EditHistory& LevelHistory()
{
    static EditHistory history(HeightMap);
    return history;
}
