// level_holder.cpp -- a second process for the tests: opens "level.dat" as asked and holds it until stdin closes
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <windows.h>

#include "w32_layer.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    w32::UseHeadlessHost();
    const DWORD access = static_cast<DWORD>(strtoul(argv[1], nullptr, 10));
    const DWORD share = static_cast<DWORD>(strtoul(argv[2], nullptr, 10));
    HANDLE file = CreateFileA("level.dat", access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool held = file != INVALID_HANDLE_VALUE;
    fputs(held ? "H\n" : "F\n", stdout);
    fflush(stdout);
    char buffer[16];
    while (read(0, buffer, sizeof(buffer)) > 0) {
    }
    if (held) CloseHandle(file);
    return held ? 0 : 1;
}
