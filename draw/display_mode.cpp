// display_mode.cpp -- displayMode, the one requested display (defaults; WinMain and the command line set it)
#include "draw/display.h"

DisplayMode displayMode = {640, 480, 16, 1, IID_IDirect3DHALDevice};
