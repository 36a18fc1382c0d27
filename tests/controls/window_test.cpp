// window_test.cpp -- WINDOW: size and close button, the caption bar's drag, coming forward, the picture
#include "controls/palette.h"
#include "controls/window.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

// The brush window's geometry: 75 x 65 at (200, 150).
class WindowTest : public ToolkitTest {
protected:
    WINDOW window;
    static constexpr int left = 200, top = 150;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        SETCAPTION(&window, "Brush");
        SETSIZE(&window, 75, 65);
        window.x = left;
        window.y = top;
        window.visible = 1;
        ADD(&SCREEN, &window);
    }

    void Click(int x, int y)
    {
        MoveCursorToClient(x, y);
        PressLeft();
        ReleaseLeft();
    }
};

} // namespace

TEST_F(WindowTest, NewWindowIsHiddenWithItsCloseButtonAsFirstChild)
{
    WINDOW fresh;
    EXPECT_EQ(fresh.visible, 0);
    EXPECT_EQ(fresh.dragging, 0);
    EXPECT_EQ(fresh.caption[0], '\0');
    ASSERT_NE(fresh.firstChild, nullptr);
    EXPECT_EQ(fresh.firstChild->control, &fresh.closeButton);
    EXPECT_EQ(fresh.closeButton.parent, &fresh);
    EXPECT_EQ(fresh.closeButton.y, 7);
    EXPECT_EQ(fresh.closeButton.width, 7);
    EXPECT_EQ(fresh.closeButton.height, 7);
    EXPECT_EQ(fresh.closeButton.label[0], '\0');
}

TEST_F(WindowTest, SetSizeKeepsTheCloseButtonFivePixelsInsideTheRightEdge)
{
    EXPECT_EQ(window.width, 75);
    EXPECT_EQ(window.height, 65);
    EXPECT_EQ(window.closeButton.x, 63);
    EXPECT_EQ(window.closeButton.y, 7);
    EXPECT_EQ(SETSIZE(&window, 120, 40), 0);
    EXPECT_EQ(window.closeButton.x, 108);
}

TEST_F(WindowTest, HiddenWindowDrawsNothingAndVisibleOneDrawsItsWholePicture)
{
    window.visible = 0;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(AnyPixel(RECT{left, top, left + 76, top + 66}, FACE_COLOR));

    window.visible = 1;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(left, top), Stored(LIGHT_EDGE)); // raised bevel
    EXPECT_EQ(Pixel(left, top + 40), Stored(LIGHT_EDGE));
    EXPECT_EQ(Pixel(left + 75, top + 40), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 40, top + 65), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 1, top + 1), Stored(FACE_COLOR));
    EXPECT_EQ(Pixel(left + 40, top + 40), Stored(FACE_COLOR));
    // The caption bar spans x [left + 2, left + 74) and y [top + 2, top + 20).
    EXPECT_EQ(Pixel(left + 2, top + 2), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 73, top + 2), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 2, top + 19), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 74, top + 10), Stored(FACE_COLOR));
    EXPECT_EQ(Pixel(left + 10, top + 20), Stored(FACE_COLOR));
    EXPECT_TRUE(AnyPixel(RECT{left + 4, top + 3, left + 40, top + 19}, WHITE_COLOR)); // the caption
    // The close button, raised, at (63, 7) inside the window.
    EXPECT_EQ(Pixel(left + 63, top + 7), Stored(LIGHT_EDGE));
    EXPECT_EQ(Pixel(left + 70, top + 14), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(left + 66, top + 10), Stored(FACE_COLOR));
}

TEST_F(WindowTest, OnlyAPressInsideTheCaptionBarStartsADrag)
{
    struct Case {
        int dx, dy; // from the window's top-left corner
        bool drags;
    };
    const Case cases[] = {
        {2, 2, true},    {73, 2, true},   {2, 19, true},   {40, 10, true}, // the bar's corners and middle
        {0, 10, false},  {1, 10, false},  {10, 0, false},  {10, 1, false}, // outline and the face inside it
        {74, 10, false}, {10, 20, false}, {40, 40, false},                 // right of and below the bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        MoveCursorToClient(left + c.dx, top + c.dy);
        PressLeft();
        EXPECT_EQ(SCREEN.focus, &window);
        EXPECT_EQ(window.dragging, c.drags ? 1 : 0);
        MoveCursorToClient(left + c.dx + 30, top + c.dy + 10);
        ReleaseLeft();
        EXPECT_EQ(window.x, c.drags ? left + 30 : left);
        EXPECT_EQ(window.y, c.drags ? top + 10 : top);
        window.x = left;
        window.y = top;
    }
}

TEST_F(WindowTest, DragShowsAMovingOutlineWhileTheWindowStaysUntilTheRelease)
{
    MoveCursorToClient(left + 20, top + 10);
    PressLeft();
    MoveCursorToClient(left + 50, top + 20); // travel (30, 10)
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(window.x, left);
    EXPECT_EQ(Pixel(left, top), Stored(LIGHT_EDGE)); // the window is drawn where it was
    // The dotted outline inverts alternate pixels of the moved rectangle's edges;
    // on the black background beyond the window they show.
    // (Whether the last row and column lie on or just inside right/bottom is
    // the layer's choice; both are accepted.)
    RECT bottomEdge = {left + 30, top + 10 + 64, left + 30 + 75, top + 10 + 66};
    RECT rightEdge = {left + 30 + 74, top + 10, left + 30 + 76, top + 10 + 65};
    EXPECT_TRUE(AnyPixel(bottomEdge, WHITE_COLOR));
    EXPECT_TRUE(AnyPixel(rightEdge, WHITE_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{left + 30, top + 80, left + 110, top + 90}, WHITE_COLOR));

    ReleaseLeft();
    EXPECT_EQ(window.x, left + 30);
    EXPECT_EQ(window.y, top + 10);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(left + 30, top + 10), Stored(LIGHT_EDGE));
    EXPECT_FALSE(AnyPixel(RECT{left + 30, top + 74, left + 106, top + 75}, WHITE_COLOR));
}

TEST_F(WindowTest, WindowMayBeDroppedOffTheDisplay)
{
    MoveCursorToClient(left + 20, top + 10);
    PressLeft();
    MoveCursorToClient(630, 470);
    ReleaseLeft();
    EXPECT_EQ(window.x, 610); // moved by the travel (410, 310)
    EXPECT_EQ(window.y, 460);
    EXPECT_GT(window.x + window.width, 640);
}

TEST_F(WindowTest, FocusLossCancelsTheDragWithoutMoving)
{
    MoveCursorToClient(left + 20, top + 10);
    PressLeft();
    MoveCursorToClient(left + 80, top + 50);
    Send(WM_KILLFOCUS); // the application window lost the keyboard focus
    ReleaseLeft();
    EXPECT_EQ(window.x, left);
    EXPECT_EQ(window.y, top);
    EXPECT_EQ(window.dragging, 0);
}

TEST_F(WindowTest, APressOnTheWindowBringsItInFrontButAPressOnAChildDoesNot)
{
    WINDOW other;
    SETSIZE(&other, 75, 65);
    other.x = left + 40;
    other.y = top + 30;
    other.visible = 1;
    ADD(&SCREEN, &other);
    ASSERT_EQ(SCREEN.lastChild->control, &other);

    Click(left + 10, top + 40); // face of `window`, below its caption bar
    EXPECT_EQ(SCREEN.lastChild->control, &window);
    EXPECT_EQ(window.dragging, 0);

    Click(other.x + other.closeButton.x + 3, other.y + 60); // `other`'s face, below `window`
    EXPECT_EQ(SCREEN.lastChild->control, &other);

    Click(left + 66, top + 10); // `window`'s close button: it hides, but its window stays behind
    EXPECT_EQ(SCREEN.lastChild->control, &other);
    EXPECT_EQ(window.visible, 0);
}

TEST_F(WindowTest, CloseButtonHidesTheWindowAndTheFocusFallsBackToTheDefault)
{
    MoveCursorToClient(left + 66, top + 10);
    PressLeft();
    EXPECT_EQ(SCREEN.focus, &window.closeButton);
    ReleaseLeft();
    EXPECT_EQ(window.visible, 0);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(AnyPixel(RECT{left, top, left + 76, top + 66}, FACE_COLOR));
    KeyDown(VK_SPACE); // the next message of any kind moves the focus
    EXPECT_EQ(SCREEN.focus, &ground);

    // Shown again, the window and its button work as before.
    window.visible = 1;
    MoveCursorToClient(left + 66, top + 10);
    PressLeft();
    MoveCursorToClient(left + 100, top + 10);
    ReleaseLeft(); // released off the button: no close
    EXPECT_EQ(window.visible, 1);
}

TEST_F(WindowTest, DisabledWindowHasALightCaptionBarAndDoesNotDragButComesForward)
{
    window.enabled = 0;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(left + 10, top + 5), Stored(LIGHT_EDGE));
    EXPECT_TRUE(AnyPixel(RECT{left + 4, top + 3, left + 40, top + 19}, WHITE_COLOR));

    WINDOW other; // overlaps the lower right of `window`, on top of it
    SETSIZE(&other, 75, 65);
    other.x = left + 40;
    other.y = top + 30;
    other.visible = 1;
    ADD(&SCREEN, &other);
    MoveCursorToClient(left + 20, top + 10);
    PressLeft();
    // WM_SETFOCUS reached it before the SCREEN dropped the press.
    EXPECT_EQ(SCREEN.lastChild->control, &window);
    EXPECT_EQ(window.dragging, 0);
    EXPECT_EQ(SCREEN.focus, &ground);
    SEND(&window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(window.dragging, 0);
}

TEST_F(WindowTest, LongCaptionIsCutToItsBufferAndDrawnPastTheBar)
{
    SETCAPTION(&window, "A caption far longer than thirty-one characters");
    EXPECT_STREQ(window.caption, "A caption far longer than thirt");
    ASSERT_EQ(PaintFrame(), 0);
    // Not clipped: the text runs on past the bar's right end over the background.
    EXPECT_TRUE(AnyPixel(RECT{left + 76, top + 2, left + 300, top + 20}, WHITE_COLOR));
}
