// changed_rows.cpp -- W32_CHANGED_ROWS
#include "ddraw/changed_rows.h"

#include <w32_layer.h>

#include "common/switch_setting.h"

#include <atomic>

namespace w32::ddraw {

std::atomic<bool>& ChangedRowsSlot()
{
    // Initialised once, on the first call from either reader or UseChangedRows, so a later
    // UseChangedRows always replaces the setting's value.
    static std::atomic<bool> on{SwitchSetting("W32_CHANGED_ROWS")};
    return on;
}

bool ChangedRowsEnabled()
{
    return ChangedRowsSlot().load(std::memory_order_relaxed);
}

} // namespace w32::ddraw

void w32::UseChangedRows(bool on)
{
    // Relaxed order suffices: the flag orders no other memory.
    w32::ddraw::ChangedRowsSlot().store(on, std::memory_order_relaxed);
}
