// control.cpp -- CONTROL construction and the tree operations on child lists
#include "controls/control.h"

#include <new>

CONTROL::~CONTROL()
{
    // The nodes belong to this list; the child controls do not. The list
    // pointers are left as they were: nothing reads them after destruction.
    if (!firstChild) return;
    CHILDNODE* node = firstChild;
    do {
        CHILDNODE* next = node->next;
        delete node;
        node = next;
    } while (node != firstChild);
}

uint8_t ISENABLED(CONTROL* control)
{
    if (control->parent && !ISENABLED(control->parent)) return 0;
    return control->enabled;
}

uint8_t ISVISIBLE(CONTROL* control)
{
    if (control->parent && !ISVISIBLE(control->parent)) return 0;
    return control->visible;
}

int32_t SEND(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (!control->handler) return 0;
    return control->handler(control, message, wParam, lParam);
}

void GETRECT(CONTROL* control, RECT* rect)
{
    rect->left = control->x;
    rect->top = control->y;
    rect->right = control->x + control->width;
    rect->bottom = control->y + control->height;
    if (control->parent) {
        RECT outer;
        GETRECT(control->parent, &outer);
        rect->left += outer.left;
        rect->right += outer.left;
        rect->top += outer.top;
        rect->bottom += outer.top;
    }
}

// The node of `child` in the list of `parent`, or nullptr.
static CHILDNODE* FindChild(CONTROL* parent, CONTROL* child)
{
    CHILDNODE* node = parent->firstChild;
    if (!node) return nullptr;
    do {
        if (node->control == child) return node;
        node = node->next;
    } while (node != parent->firstChild);
    return nullptr;
}

int32_t ADD(CONTROL* parent, CONTROL* child)
{
    if (FindChild(parent, child)) return -1;
    // Without memory there is nothing to attach; the child stays outside the
    // tree and the caller sees no change.
    CHILDNODE* node = new (std::nothrow) CHILDNODE{child, nullptr, nullptr};
    if (!node) return (int32_t)E_OUTOFMEMORY;
    child->parent = parent;
    SEND(child, CM_ATTACHED, 0, 0);
    if (!parent->firstChild) {
        node->next = node->prev = node;
        parent->firstChild = parent->lastChild = node;
    } else {
        node->next = parent->firstChild;
        node->prev = parent->lastChild;
        parent->firstChild->prev = node;
        parent->lastChild->next = node;
        parent->lastChild = node;
    }
    return 0;
}

int32_t TOFRONT(CONTROL* parent, CONTROL* child)
{
    if (!parent->firstChild) return -1;
    CHILDNODE* node = FindChild(parent, child);
    if (!node) return -2;
    if (node == parent->lastChild) return 0;
    if (node == parent->firstChild) {
        // The list is a ring: moving the head to the tail is a rotation by one.
        parent->lastChild = node;
        parent->firstChild = node->next;
        return 0;
    }
    node->next->prev = node->prev;
    node->prev->next = node->next;
    node->next = parent->firstChild;
    node->prev = parent->lastChild;
    parent->lastChild->next = node;
    parent->firstChild->prev = node;
    parent->lastChild = node;
    return 0;
}

int32_t BROADCAST(CONTROL* parent, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    CHILDNODE* node = parent->firstChild;
    if (!node) return 0;
    for (;;) {
        int32_t result = SEND(node->control, message, wParam, lParam);
        if (result < 0) return result;
        result = BROADCAST(node->control, message, wParam, lParam);
        if (result < 0) return result;
        node = node->next;
        // Read the head afresh: a handler may have reordered this list (TOFRONT),
        // and this test is what keeps the walk finite then.
        if (node == parent->firstChild) return 0;
    }
}
