// draw_failure_test.cpp -- every control's DRAW reports a failed GetDC in the log and passes the error on
#include <functional>
#include <string>

#include <w32_layer.h>

#include "controls/button.h"
#include "controls/label.h"
#include "controls/mainmenu.h"
#include "controls/menu.h"
#include "controls/palette.h"
#include "controls/trackbar.h"
#include "controls/window.h"
#include "app/log.h"
#include "landscape/overview.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

class DrawFailureTest : public ToolkitTest {};

TEST_F(DrawFailureTest, FailedGetDCIsReportedWithTheClassAndLineAndReturned)
{
    BUTTON button;
    TRACKBAR slider;
    WINDOW window;
    MENU menu;
    MAINMENU bar;
    LABEL label; // the Tools keyword's
    OVERVIEW map;
    for (CONTROL* c : std::initializer_list<CONTROL*>{&button, &slider, &window, &menu, &bar, &label, &map}) {
        c->x = 620; // a menu's DRAW would move it back on the display
        c->y = 20;
        c->width = 84;
        c->height = 20;
        c->visible = 1;
    }
    struct Case {
        const char* line;
        std::function<int32_t()> draw;
    };
    const Case cases[] = {
        {"BUTTON::DRAW GetDC FAILED: 0x887601c2 - (controls, 521)\r\n", [&] { return DRAW(&button); }},
        {"TRACKBAR::DRAW GetDC FAILED: 0x887601c2 - (controls, 686)\r\n", [&] { return DRAW(&slider); }},
        {"WINDOW::DRAW GetDC FAILED: 0x887601c2 - (controls, 860)\r\n", [&] { return DRAW(&window); }},
        {"MENU::DRAW GetDC FAILED: 0x887601c2 - (controls, 1253)\r\n", [&] { return DRAW(&menu); }},
        {"MAINMENU::DRAW GetDC FAILED: 0x887601c2 - (controls, 1665)\r\n", [&] { return DRAW(&bar); }},
        {"LABEL::DRAW GetDC FAILED: 0x887601c2 - (controls, 53)\r\n", [&] { return DRAW(&label); }},
        {"OVERVIEW::DRAW GetDC FAILED: 0x887601c2 - (controls, 170)\r\n", [&] { return DRAW(&map); }},
    };
    LogCapture log; // the log in a directory of its own
    ASSERT_NE(logFile, INVALID_HANDLE_VALUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        w32::FailNext("GetDC", (HRESULT)0x887601C2);
        EXPECT_EQ(c.draw(), (int32_t)0x887601C2);
    }
    CloseLog();
    EXPECT_FALSE(AnyPixel(RECT{0, 0, 640, 480}, FACE_COLOR)); // nothing drawn
    EXPECT_EQ(menu.x, 620);                                   // nor the menu moved
    const std::string text = log.Text();
    size_t at = 0;
    for (const Case& c : cases) {
        size_t found = text.find(c.line, at);
        EXPECT_NE(found, std::string::npos) << c.line;
        if (found != std::string::npos) at = found;
    }

    // With the device context back, each draws again and returns ReleaseDC's result.
    for (const Case& c : cases) EXPECT_EQ(c.draw(), 0);
    EXPECT_EQ(menu.x, 553);
}
