// screen.cpp -- SCREEN, the root of the control tree: hit testing, focus and routing of input
#include "controls/screen.h"

#include "app/device_ready.h"
#include "app/main_window.h"
#include "controls/menu.h"

constinit struct SCREEN SCREEN;

namespace {

// The display device's notice of a new device, passed on to every control.
void BroadcastDeviceReady()
{
    BROADCAST(&SCREEN, CM_DEVICEREADY, 0, 0);
}

[[maybe_unused]] const bool listening = (ListenForDeviceReady(BroadcastDeviceReady), true);

} // namespace

// Popup menus are direct children of the SCREEN.
static int OpenMenus(struct SCREEN* screen)
{
    int open = 0;
    CHILDNODE* node = screen->firstChild;
    if (!node) return 0;
    do {
        if (ISMENU(node->control) && node->control->visible) ++open;
        node = node->next;
    } while (node != screen->firstChild);
    return open;
}

int32_t ScreenHandler(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    struct SCREEN* screen = static_cast<struct SCREEN*>(control);
    // Only the presses of the left and right button move the focus; the middle
    // button belongs to whatever has the focus.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        CONTROL* hit = HITTEST(screen);
        if (hit != screen->focus) {
            const int openBefore = OpenMenus(screen);
            CHANGEFOCUS(screen, hit);
            // A press that closes a menu only closes it: the control under
            // the cursor (the terrain, most often) does not get it.
            if (OpenMenus(screen) < openBefore) return 0;
        }
    }
    if (screen->focus && ISVISIBLE(screen->focus) && ISENABLED(screen->focus))
        return SEND(screen->focus, message, wParam, lParam);
    // The focus cannot take the message: hand it to the default and drop the
    // message, so a hidden or disabled control never sees input.
    if (screen->defaultFocus && screen->defaultFocus != screen->focus) CHANGEFOCUS(screen, screen->defaultFocus);
    return 0;
}

// The topmost visible child of `parent` whose rectangle holds `point`, or nullptr.
static CONTROL* HitChild(CONTROL* parent, POINT point)
{
    CHILDNODE* node = parent->lastChild;
    if (!node) return nullptr;
    do {
        CONTROL* child = node->control;
        if (ISVISIBLE(child)) {
            RECT rect;
            GETRECT(child, &rect);
            if (PtInRect(&rect, point)) return child;
        }
        node = node->prev;
    } while (node != parent->lastChild);
    return nullptr;
}

CONTROL* HITTEST(struct SCREEN* screen)
{
    if (!screen->firstChild) return nullptr;
    const POINT point = CursorInClient();
    CONTROL* hit = HitChild(screen, point);
    if (!hit) return nullptr;
    // Descend: a child is only searched inside the control that was hit.
    for (CONTROL* deeper = HitChild(hit, point); deeper; deeper = HitChild(hit, point)) hit = deeper;
    return hit;
}

int32_t CHANGEFOCUS(struct SCREEN* screen, CONTROL* control)
{
    if (control == screen->focus) return 1;
    CONTROL* old = screen->focus;
    // Store the new focus first: the old one looks at it while it handles
    // WM_KILLFOCUS (a menu stays open when the focus moves inside its cascade).
    screen->focus = control;
    if (old) SEND(old, WM_KILLFOCUS, 0, 0);
    if (control) SEND(control, WM_SETFOCUS, 0, 0);
    return 0;
}
