// editor_screen.h -- the composition of the editor's screen at start-up
#pragma once

#include <stdint.h>

// Places the LANDSCAPE over the whole display as the SCREEN's default focus,
// composes the menus and the brush window above it and loads the level.
// Called once, after the display device exists. Returns 0.
int32_t BuildEditorScreen();
