// changed_rows.cpp -- W32_CHANGED_ROWS
#include "ddraw/changed_rows.h"

#include <w32_layer.h>

#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace w32::ddraw {
namespace {

// A bad value stops the program, as every other bad setting of the layer does.
bool FromEnvironment()
{
    const char* v = getenv("W32_CHANGED_ROWS");
    if (!v || !*v) return true;
    if (strcmp(v, "0") == 0) return false;
    if (strcmp(v, "1") == 0) return true;
    fprintf(stderr, "w32: W32_CHANGED_ROWS must be 0 or 1, not '%s'\n", v);
    exit(2);
}

} // namespace

std::atomic<bool>& ChangedRowsSlot()
{
    static std::atomic<bool> on{FromEnvironment()};
    return on;
}

bool ChangedRowsEnabled()
{
    return ChangedRowsSlot().load(std::memory_order_relaxed);
}

} // namespace w32::ddraw

void w32::UseChangedRows(bool on)
{
    w32::ddraw::ChangedRowsSlot().store(on, std::memory_order_relaxed);
}
