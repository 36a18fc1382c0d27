// gallery_test.cpp -- every toolkit control in its states on one screen, compared with its reference picture
//
// The picture is also the toolkit's documentation (docs/screenshots/toolkit-gallery.png,
// written when QM_SCREENSHOT_DIR is set). Each control is drawn on its own with the
// cursor and flags that show one state, over a dark background, with a small white
// note beside it.
#include <string.h>

#include <initializer_list>

#include "controls/button.h"
#include "controls/drawing.h"
#include "controls/mainmenu.h"
#include "controls/menu.h"
#include "controls/screen.h"
#include "controls/trackbar.h"
#include "controls/window.h"
#include "draw/display.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/reference.h"

using namespace qmtest;

namespace {

void Note(int x, int y, const char* text)
{
    HDC dc;
    if (FAILED(DDSBackBuffer->GetDC(&dc))) return;
    HFONT font = CreateToolkitFont();
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0xFFFFFF);
    TextOutA(dc, x, y, text, (int)strlen(text));
    SelectObject(dc, old);
    DeleteObject(font);
    DDSBackBuffer->ReleaseDC(dc);
}

// A control and its children, as the frame's broadcast draws them.
void Paint(CONTROL* control)
{
    SEND(control, WM_PAINT, 0, 0);
    BROADCAST(control, WM_PAINT, 0, 0);
}

void PlaceButton(BUTTON* b, int x, int y, const char* label)
{
    b->x = x;
    b->y = y;
    b->width = 70;
    b->height = 20;
    SETLABEL(b, label);
}

void PlaceSlider(TRACKBAR* t, int x, int y, uint32_t value)
{
    t->x = x;
    t->y = y;
    t->width = 65;
    t->maximum = 5;
    t->value = value;
}

} // namespace

// GDI fills and monochrome text on an opaque ground: the reference holds exactly.
TEST_F(ToolkitTest, GalleryOfEveryControlInItsStatesMatchesItsReference)
{
    ASSERT_EQ(PaintFrame(0x403020), 0); // a dark blue-grey ground, so that every edge shows

    // The menu bar with its popup open under "View", a cascade beside it.
    MAINMENU bar;
    MENU file, edit, view, options, more;
    ADDITEM(&file, 1, "Save", 0, nullptr);
    ADDITEM(&edit, 1, "Landscape", MI_MARKED, nullptr);
    ADDITEM(&view, 1, "Map", MI_MARKED, nullptr);
    ADDITEM(&view, 2, "Map Wireframe", 0, nullptr);
    ADDITEM(&view, 3, "Disabled", MI_DISABLED, nullptr);
    ADDITEM(&view, 4, "", MI_SEPARATOR, nullptr);
    ADDITEM(&view, 5, "Cascade", 0, &more);
    ADDITEM(&more, 1, "Hovered", 0, nullptr);
    ADDITEM(&more, 2, "Marked", MI_MARKED, nullptr);
    ADDITEM(&more, 3, "Marked, disabled", MI_MARKED | MI_DISABLED, nullptr);
    ADDITEM(&options, 1, "Pressed row", 0, nullptr);
    ADDITEM(&options, 2, "Plain row", 0, nullptr);
    for (MENU* m : {&file, &edit, &view, &options, &more}) ADD(&SCREEN, m);
    bar.x = 5;
    bar.y = 5;
    bar.width = 630;
    bar.height = 22;
    ADDITEM(&bar, 1, "File", MI_DISABLED, &file);
    ADDITEM(&bar, 2, "Edit", 0, &edit);
    ADDITEM(&bar, 3, "View", 0, &view);
    ADDITEM(&bar, 4, "Options", 0, &options);
    ADDITEM(&bar, 5, "Marked", MI_MARKED, nullptr);
    ADD(&SCREEN, &bar);

    LONG viewX = 7 + MeasureText("File").cx + 11 + MeasureText("Edit").cx + 11;
    bar.pressed = 1;
    MoveCursorToClient(viewX + 5, 16); // held on "View": its popup opens
    Paint(&bar);
    bar.pressed = 0;
    MoveCursorToClient(view.x + 30, view.y + 2 + 4 * 16 + 8); // resting on "Cascade"
    Paint(&view);
    MoveCursorToClient(more.x + 30, more.y + 2 + 8); // on "Hovered"
    Paint(&more);
    Note(more.x + more.width + 8, more.y + 4, "popup, cascade, hover");

    // A popup with the button held on a row.
    options.visible = 1;
    options.x = 460;
    options.y = 60;
    options.pressed = 1;
    MoveCursorToClient(options.x + 30, options.y + 10);
    Paint(&options);
    Note(options.x, options.y + options.height + 6, "button held on a row");

    // Buttons.
    MoveCursorToClient(630, 470);
    BUTTON idle, pressed, disabled;
    PlaceButton(&idle, 20, 200, "Button");
    PlaceButton(&pressed, 100, 200, "Pressed");
    pressed.pressed = 1;
    PlaceButton(&disabled, 180, 200, "Disabled");
    disabled.enabled = 0;
    for (BUTTON* b : {&idle, &pressed, &disabled}) Paint(b);
    Note(20, 226, "BUTTON: raised, sunken, disabled");

    // Sliders on a window face.
    WINDOW panel;
    SETCAPTION(&panel, "Sliders");
    SETSIZE(&panel, 240, 85);
    panel.x = 20;
    panel.y = 250;
    panel.visible = 1;
    TRACKBAR low, middle, high, off;
    PlaceSlider(&low, 5, 25, 0);
    PlaceSlider(&middle, 85, 25, 2);
    PlaceSlider(&high, 165, 25, 5);
    PlaceSlider(&off, 5, 50, 3);
    off.enabled = 0;
    for (TRACKBAR* t : {&low, &middle, &high, &off}) ADD(&panel, t);
    Paint(&panel);
    Note(20, 340, "TRACKBAR: 0, 2 and 5 of 5; WINDOW");

    // The brush window: enabled, disabled, and one being dragged.
    WINDOW brush, greyed, dragged;
    for (WINDOW* w : {&brush, &greyed, &dragged}) {
        SETCAPTION(w, "Brush");
        SETSIZE(w, 75, 65);
        w->visible = 1;
    }
    brush.x = 300;
    brush.y = 250;
    greyed.x = 390;
    greyed.y = 250;
    greyed.enabled = 0;
    dragged.x = 480;
    dragged.y = 250;
    dragged.dragging = 1;
    dragged.dragX = 500;
    dragged.dragY = 260;
    MoveCursorToClient(530, 300); // the outline follows the cursor's travel (30, 40)
    TRACKBAR size, strength;
    PlaceSlider(&size, 5, 25, 2);
    PlaceSlider(&strength, 5, 45, 4);
    strength.maximum = 14;
    ADD(&brush, &size);
    ADD(&brush, &strength);
    for (WINDOW* w : {&brush, &greyed, &dragged}) Paint(w);
    Note(300, 400, "WINDOW: enabled, disabled, dragged");

    const Image gallery = BackBufferImage();
    KeepForDocs(gallery, "toolkit-gallery.png");
    EXPECT_TRUE(MatchesReference(gallery, "tests/controls/references/toolkit-gallery.png", Tolerance::Exact()));
}
