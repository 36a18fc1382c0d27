// changed_rows.h -- W32_CHANGED_ROWS: whether the surfaces' row clocks save work
//
// Surfaces count the writes to each row (surface_memory.h: RowClock). The
// primary tells the host which of its rows were written since it was last
// shown, and the host compares and converts only those; a copy onto the
// primary leaves out the rows that neither side wrote since the same copy
// last time; a device gives a kept frame back only into the rows written
// since, over a clear of the whole surface held back for it. With the
// setting at 0 none of this: whole pictures to the host, every clear written
// at once, whole copies and restores. The pictures are the same, which the
// tests check.
#pragma once

#include <atomic>

namespace w32::ddraw {

// W32_CHANGED_ROWS (0 or 1, default 1), or what UseChangedRows set since. A
// bad value stops the program (exit code 2).
bool ChangedRowsEnabled();
std::atomic<bool>& ChangedRowsSlot();

} // namespace w32::ddraw
