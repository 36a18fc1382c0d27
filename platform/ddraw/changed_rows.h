// changed_rows.h -- W32_CHANGED_ROWS: whether the primary tells the host which rows changed
//
// The primary surface remembers which of its rows its writes changed since it
// was last shown, and the host compares and converts only those. With the
// setting at 0 it hands over the whole picture every time and the host finds
// the changed rows itself: the pictures are the same, which the tests check.
#pragma once

#include <atomic>

namespace w32::ddraw {

// W32_CHANGED_ROWS (0 or 1, default 1), or what UseChangedRows set since. A
// bad value stops the program (exit code 2).
bool ChangedRowsEnabled();
std::atomic<bool>& ChangedRowsSlot();

} // namespace w32::ddraw
