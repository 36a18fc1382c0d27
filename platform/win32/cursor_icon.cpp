// cursor_icon.cpp -- cursor shape, position and confinement; icons
//
// Implemented features:
// - LoadCursorA(NULL, IDC_ARROW): the arrow, the one system cursor the layer
//   has; SetCursor (NULL hides the cursor), ShowCursor with its display count.
// - GetCursorPos / SetCursorPos in desktop coordinates (the host's cursor),
//   ClipCursor (NULL frees the cursor).
// - LoadIconA: the module's icon resources registered by RegisterIconResource,
//   and IDI_APPLICATION (the system's default icon) with a NULL instance.
// Not supported (NULL with ERROR_RESOURCE_NAME_NOT_FOUND, said on standard
// error): other system cursors and icons, resources by name.
#include "win32/window_state.h"

#include "common/say_once.h"
#include "host/host.h"

#include <w32_layer.h>
#include <windows.h>

#include <map>

namespace w32::win32 {
namespace {

struct Icon {
    HICON__ handle; // first: the HICON is the record's address
    int id;
    const uint32_t* pixels;
};

// Function-local: resources register before main, in any order.
std::map<int, Icon>& IconResources()
{
    static std::map<int, Icon> icons;
    return icons;
}

Icon systemIcon{{0}, 32512, nullptr};
HICON__ arrowCursor{0};

struct CursorState {
    HCURSOR current = &arrowCursor;
    int displayCount = 0; // the cursor shows while this is >= 0
};

CursorState& Cursor()
{
    static CursorState cursor;
    return cursor;
}

void UpdateHostCursor()
{
    host::Current().ShowCursor(Cursor().current != nullptr && Cursor().displayCount >= 0);
}

bool IsIntResource(LPCSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

} // namespace

const uint32_t* IconPixels(HICON icon)
{
    if (!icon) return nullptr;
    for (auto& [id, entry] : IconResources())
        if (&entry.handle == icon) return entry.pixels;
    return nullptr;
}

void ResetCursor()
{
    Cursor() = CursorState{};
    host::Current().ConfineCursor(false, 0, 0, 0, 0);
    UpdateHostCursor();
}

} // namespace w32::win32

void w32::RegisterIconResource(int id, const uint32_t* argb32x32)
{
    win32::IconResources()[id] = win32::Icon{{0}, id, argb32x32};
}

using namespace w32;
using namespace w32::win32;

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!IsIntResource(lpIconName)) {
        w32::SayOnce("LoadIconA: icons by name are not supported");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(lpIconName));
    if (!hInstance) {
        if (id == 32512) return &systemIcon.handle;
        w32::SayOnce("LoadIconA: only the IDI_APPLICATION system icon is known");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto it = IconResources().find(id);
    if (it == IconResources().end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return &it->second.handle;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (!hInstance && lpCursorName == IDC_ARROW) return &arrowCursor;
    w32::SayOnce("LoadCursorA: only the system arrow (IDC_ARROW) is known");
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    HCURSOR old = Cursor().current;
    Cursor().current = hCursor;
    UpdateHostCursor();
    return old;
}

int WINAPI ShowCursor(BOOL bShow)
{
    Cursor().displayCount += bShow ? 1 : -1;
    UpdateHostCursor();
    return Cursor().displayCount;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x, y;
    host::Current().CursorPos(&x, &y);
    lpPoint->x = x;
    lpPoint->y = y;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y)
{
    host::Current().SetCursorPos(X, Y);
    return TRUE;
}

BOOL WINAPI ClipCursor(const RECT* lpRect)
{
    if (!lpRect)
        host::Current().ConfineCursor(false, 0, 0, 0, 0);
    else
        host::Current().ConfineCursor(true, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    return TRUE;
}
