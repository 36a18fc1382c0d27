// routing_test.cpp -- the SCREEN: hit testing, focus changes and the forwarding of input
#include "controls/screen.h"
#include "tests/support/display_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> received;
struct SCREEN* currentScreen;
CONTROL* focusSeenOnKill; // what the SCREEN's focus was while the old focus handled WM_KILLFOCUS

const char* Name(uint32_t message)
{
    switch (message) {
    case WM_SETFOCUS: return "set";
    case WM_KILLFOCUS: return "kill";
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_MBUTTONDOWN: return "mdown";
    case WM_KEYDOWN: return "key";
    case WM_PAINT: return "paint";
    default: return "other";
    }
}

struct Box : CONTROL {
    std::string name;
    Box(std::string n, int left, int top, int w, int h);
};

int32_t BoxHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    Box* box = static_cast<Box*>(control);
    if (message == CM_ATTACHED) return 0;
    received.push_back(box->name + ":" + Name(message));
    if (message == WM_KILLFOCUS) focusSeenOnKill = currentScreen->focus;
    return message == WM_KEYDOWN ? 42 : 0;
}

Box::Box(std::string n, int left, int top, int w, int h) : name(std::move(n))
{
    handler = BoxHandler;
    x = left;
    y = top;
    width = w;
    height = h;
}

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A screen of 640 x 480 with the lowest control covering it all (the default
// focus, like the landscape), two overlapping boxes A and B, and a window W
// holding a child T.
class Routing : public ::testing::Test {
protected:
    struct SCREEN screen;
    Box ground{"G", 0, 0, 640, 480};
    Box A{"A", 100, 100, 100, 100};
    Box B{"B", 150, 150, 100, 100};
    Box W{"W", 300, 50, 200, 150};
    Box T{"T", 20, 30, 100, 20}; // inside W: client (320, 80) .. (420, 100)

    void SetUp() override
    {
        ASSERT_EQ(qmtest::OpenTestDisplay(640, 480, IID_IDirect3DRGBDevice, QuietProc), 0);
        currentScreen = &screen;
        ADD(&screen, &ground);
        ADD(&screen, &A);
        ADD(&screen, &B);
        ADD(&screen, &W);
        ADD(&W, &T);
        screen.defaultFocus = &ground;
        received.clear();
    }
    void TearDown() override { qmtest::CloseTestDisplay(); }

    int32_t PressAt(int x, int y, uint32_t message = WM_LBUTTONDOWN)
    {
        qmtest::MoveCursorToClient(x, y);
        return SEND(&screen, message, 0, 0);
    }
    void FocusOn(CONTROL* control)
    {
        CHANGEFOCUS(&screen, control);
        received.clear();
    }
    using Log = std::vector<std::string>;
};

TEST_F(Routing, HitTestFindsTheTopmostDeepestVisibleControl)
{
    struct Case {
        int x, y;
        const char* hit; // nullptr: none
    };
    const Case cases[] = {
        {120, 120, "A"}, {160, 160, "B"}, // A and B overlap: the later sibling is on top
        {249, 249, "B"},                  // right/bottom are outside
        {250, 250, "G"}, {330, 85, "T"},  // the child, not the window
        {310, 60, "W"},  {0, 0, "G"},     {639, 479, "G"}, {640, 100, nullptr}, {-1, 10, nullptr},
    };
    for (const Case& c : cases) {
        qmtest::MoveCursorToClient(c.x, c.y);
        CONTROL* hit = HITTEST(&screen);
        if (!c.hit) {
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(static_cast<Box*>(hit)->name, c.hit) << c.x << "," << c.y;
        }
    }
    ASSERT_EQ(TOFRONT(&screen, &A), 0);
    qmtest::MoveCursorToClient(160, 160);
    EXPECT_EQ(HITTEST(&screen), &A) << "after TOFRONT the other one wins";

    W.visible = 0; // T keeps its own flag, but lies in a hidden parent
    qmtest::MoveCursorToClient(330, 85);
    EXPECT_EQ(HITTEST(&screen), &ground);

    W.visible = 1;
    T.x = 180; // T reaches out of W (W ends at client x 500)
    qmtest::MoveCursorToClient(505, 85);
    EXPECT_EQ(HITTEST(&screen), &ground) << "a child is only searched inside its parent";

    A.enabled = 0;
    qmtest::MoveCursorToClient(120, 120);
    EXPECT_EQ(HITTEST(&screen), &A) << "a disabled control is hit like any other";

    struct SCREEN empty;
    EXPECT_EQ(HITTEST(&empty), nullptr);
}

TEST_F(Routing, PressMovesTheFocusThenReachesTheNewFocus)
{
    FocusOn(&A);
    EXPECT_EQ(PressAt(160, 160), 0);
    EXPECT_EQ(received, (Log{"A:kill", "B:set", "B:ldown"}));
    EXPECT_EQ(focusSeenOnKill, &B) << "the new focus is stored before WM_KILLFOCUS";
    EXPECT_EQ(screen.focus, &B);

    received.clear();
    PressAt(200, 200, WM_RBUTTONDOWN);
    EXPECT_EQ(received, (Log{"B:rdown"})) << "a press on the focus sends no focus messages";

    // Releases and keys go to the focus wherever the cursor is.
    received.clear();
    qmtest::MoveCursorToClient(600, 400);
    SEND(&screen, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(SEND(&screen, WM_KEYDOWN, VK_LEFT, 0), 42) << "the focus's result comes back";
    EXPECT_EQ(received, (Log{"B:lup", "B:key"}));

    // The middle button does not move the focus.
    received.clear();
    PressAt(330, 85, WM_MBUTTONDOWN);
    EXPECT_EQ(received, (Log{"B:mdown"}));

    received.clear();
    PressAt(330, 85);
    EXPECT_EQ(received, (Log{"B:kill", "T:set", "T:ldown"})) << "the child inside a window takes the press";
}

TEST_F(Routing, PressOnADisabledControlFallsBackToTheDefault)
{
    FocusOn(&A);
    B.enabled = 0;
    PressAt(230, 230);
    EXPECT_EQ(received, (Log{"A:kill", "B:set", "B:kill", "G:set"}));
    EXPECT_EQ(screen.focus, &ground);
}

TEST_F(Routing, PressOnNothingClearsTheFocusThenGivesItToTheDefault)
{
    FocusOn(&A);
    PressAt(700, 100); // right of the 640-wide client area: no control there
    EXPECT_EQ(received, (Log{"A:kill", "G:set"})) << "the press itself is dropped";
    EXPECT_EQ(screen.focus, &ground);

    // A menu that closes after a choice clears the focus without a message;
    // the next message of any kind hands it to the default and is dropped.
    screen.focus = nullptr;
    received.clear();
    SEND(&screen, WM_PAINT, 0, 0);
    EXPECT_EQ(received, (Log{"G:set"}));
    EXPECT_EQ(screen.focus, &ground);

    FocusOn(&A);
    PressAt(600, 400);
    EXPECT_EQ(received, (Log{"A:kill", "G:set", "G:ldown"})) << "the default covers the rest of the screen";
}

TEST_F(Routing, HiddenOrDisabledFocusLosesTheNextMessage)
{
    FocusOn(&T);
    W.visible = 0; // the window closes: its child keeps visible = 1
    EXPECT_EQ(SEND(&screen, WM_KEYDOWN, VK_LEFT, 0), 0);
    EXPECT_EQ(received, (Log{"T:kill", "G:set"}));
    received.clear();
    SEND(&screen, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(received, (Log{"G:key"}));
}

TEST_F(Routing, DisabledDefaultFocusDropsEverythingUntilAPressElsewhere)
{
    FocusOn(&ground);
    ground.enabled = 0;
    PressAt(600, 400);
    EXPECT_TRUE(received.empty());
    SEND(&screen, WM_KEYDOWN, VK_LEFT, 0);
    SEND(&screen, WM_PAINT, 0, 0);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(screen.focus, &ground);
    PressAt(120, 120);
    EXPECT_EQ(received, (Log{"G:kill", "A:set", "A:ldown"}));
}

TEST_F(Routing, ChangeFocusReportsWhetherItWasAlreadyThere)
{
    EXPECT_EQ(CHANGEFOCUS(&screen, &A), 0);
    EXPECT_EQ(CHANGEFOCUS(&screen, &A), 1);
    EXPECT_EQ(CHANGEFOCUS(&screen, nullptr), 0);
    EXPECT_EQ(received, (Log{"A:set", "A:kill"}));
    EXPECT_EQ(screen.focus, nullptr);
}

} // namespace
