// commands.h -- what the menus and the brush sliders do: the editor's commands
//
// Installed as callbacks by ComposeEditorMenus; each gets (user value, value)
// and returns 0. No menu or slider sets a user value, and none is read.
#pragma once

#include <windows.h>
#include <stdint.h>

// File: Save, whatever the row.
int32_t OnFileMenu(ULONG_PTR userValue, uint32_t id);
// View: the drawing mode (1..3, marking exactly the chosen row) or the brush window (5).
int32_t OnViewMenu(ULONG_PTR userValue, uint32_t id);
// Options: toggles Wire Back (1) or Dithering (2) and its row's mark.
int32_t OnOptionsMenu(ULONG_PTR userValue, uint32_t id);
// The size slider's value 0..5 becomes brushSize.
int32_t OnBrushSize(ULONG_PTR userValue, uint32_t value);
// The strength slider's value 0..14 becomes brushStrength 1..15.
int32_t OnBrushStrength(ULONG_PTR userValue, uint32_t value);
