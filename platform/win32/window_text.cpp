// window_text.cpp -- SetWindowTextA and GetWindowTextA: the window's title
//
// Implemented features: the title of any window of the layer; the window the
// host shows gets the new title in its frame (the sdl host's title bar; the
// headless host says it on standard error). The text is set directly: no
// WM_SETTEXT reaches the window procedure.
#include "win32/window_state.h"

#include "host/host.h"

#include <windows.h>

#include <string.h>

#include <algorithm>

using namespace w32;
using namespace w32::win32;

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->title = lpString ? lpString : "";
    if (w->hostWindow) host::Current().SetTitle(w->title.c_str());
    return TRUE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    Window* w = LiveWindow(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!lpString || nMaxCount <= 0) return 0;
    const size_t length = std::min(w->title.size(), static_cast<size_t>(nMaxCount - 1));
    memcpy(lpString, w->title.data(), length);
    lpString[length] = '\0';
    return static_cast<int>(length);
}
