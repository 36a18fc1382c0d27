// control.h -- CONTROL, the record every control begins with, and the tree operations
//
// Controls are plain records with the message handler as a function pointer;
// a class derives from CONTROL (so the CONTROL part comes first) and installs
// its handler in its constructor. Coordinates: x, y relative to the parent;
// GETRECT gives client coordinates of the application window; RECTs are
// left/top inside, right/bottom outside.
#pragma once

#include <windows.h>
#include <stdint.h>

struct CONTROL;
struct CHILDNODE;

// (control, message, WPARAM, LPARAM) -> result; negative is failure, 0 success
// or "not handled".
typedef int32_t (*HANDLER)(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam);

// Private control messages, beside the Windows message numbers.
constexpr uint32_t CM_ATTACHED = 0xFF000000u;    // sent by ADD to the new child
constexpr uint32_t CM_DEVICEREADY = 0xFF000002u; // broadcast after the display device was (re)created

struct CONTROL {
    int32_t x = 0;      // left edge relative to the parent, pixels
    int32_t y = 0;      // top edge relative to the parent, pixels
    int32_t width = 0;  // pixels
    int32_t height = 0; // pixels
    uint8_t enabled = 1;
    uint8_t visible = 1;
    HANDLER handler = nullptr;
    CONTROL* parent = nullptr;
    CHILDNODE* firstChild = nullptr; // painted first, lowest
    CHILDNODE* lastChild = nullptr;  // painted last, topmost

    CONTROL() = default;
    ~CONTROL(); // frees the nodes of the own child list, nothing else
    CONTROL(const CONTROL&) = delete;
    CONTROL& operator=(const CONTROL&) = delete;
};

// One node of a circular, doubly linked child list; owned by the parent.
struct CHILDNODE {
    CONTROL* control;
    CHILDNODE* next; // toward the tail
    CHILDNODE* prev; // toward the head
};

uint8_t ISENABLED(CONTROL* control);
uint8_t ISVISIBLE(CONTROL* control);
int32_t SEND(CONTROL* control, uint32_t message, WPARAM wParam, LPARAM lParam);
void GETRECT(CONTROL* control, RECT* rect);
int32_t ADD(CONTROL* parent, CONTROL* child);     // 0, or -1 when already a child
int32_t TOFRONT(CONTROL* parent, CONTROL* child); // 0, -1 no children, -2 not a child
int32_t BROADCAST(CONTROL* parent, uint32_t message, WPARAM wParam, LPARAM lParam);
