// button_test.cpp -- BUTTON: clicks by mouse and keys, cancelling, the disabled state and the picture
#include <vector>

#include "controls/button.h"
#include "controls/palette.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

struct Clicks {
    int count = 0;
};

// Callback given to the button. userValue carries the address of the fixture's Clicks, so each
// call adds one to that count. The 42 it returns is what a completing release or key-up must hand
// back, as TheCallbackResultIsTheHandlersResult checks.
int32_t CountClick(ULONG_PTR userValue)
{
    reinterpret_cast<Clicks*>(userValue)->count += 1;
    return 42;
}

// One step of a user's gesture.
struct Step {
    // Move reads a and b as a client position. Down and Up read a as a virtual key. Press, Release
    // and LoseFocus ignore both.
    enum Kind { Move, Press, Release, Down, Up, LoseFocus } kind;
    int a = 0, b = 0; // Move: client x, y; Down/Up: virtual key
};

class ButtonTest : public ToolkitTest {
protected:
    BUTTON button;
    Clicks clicks;
    RECT r = {100, 100, 140, 120};

    // The base SetUp runs first, before any field is set or the button is added. The button then
    // spans x 100..139 and y 100..119 for hits, and its bevel is also drawn on column 140 and row
    // 120.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        button.x = 100;
        button.y = 100;
        button.width = 40;
        button.height = 20;
        SETLABEL(&button, "OK");
        button.callback = CountClick;
        // Holds the address of a fixture member, so the pointer lives as long as the fixture.
        button.userValue = reinterpret_cast<ULONG_PTR>(&clicks);
        ADD(&SCREEN, &button);
    }

    // Plays the steps; returns the sum of the results the SCREEN passed back.
    int32_t Play(const std::vector<Step>& steps)
    {
        // Move adds nothing to this sum. Only presses, releases, key steps and focus loss
        // contribute.
        int32_t results = 0;
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Move: MoveCursorToClient(step.a, step.b); break;
            case Step::Press: results += PressLeft(); break;
            case Step::Release: results += ReleaseLeft(); break;
            case Step::Down: results += KeyDown((unsigned)step.a); break;
            case Step::Up: results += KeyUp((unsigned)step.a); break;
            // The application window losing the keyboard focus reaches the focused control.
            case Step::LoseFocus: results += Send(WM_KILLFOCUS); break;
            }
        }
        return results;
    }
};

Step MoveTo(int x, int y)
{
    return {Step::Move, x, y};
}
// Aggregate initialisation leaves a and b at 0. For these kinds only the kind is read.
const Step press = {Step::Press};
const Step release = {Step::Release};
Step Down(int vk)
{
    // Only a is set, to the virtual key. b stays 0.
    return {Step::Down, vk};
}
Step Up(int vk)
{
    return {Step::Up, vk};
}
const Step loseFocus = {Step::LoseFocus};

} // namespace

TEST_F(ButtonTest, GesturesClickOnlyWhenCompletedOverTheButtonOrByAKey)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    };
    // A count of 2 means a mouse click, which leaves the button focused, plus a key click. Column
    // 139 and row 119 are inside; column 140 is not. A key-up without its own key-down still
    // completes a press begun by the mouse. Focus loss cancels a pending press, so nothing fires
    // on the later release or key-up.
    const Case cases[] = {
        {"press and release inside", {MoveTo(110, 110), press, release}, 1},
        {"release on the last column and row inside", {MoveTo(110, 110), press, MoveTo(139, 119), release}, 1},
        {"release outside", {MoveTo(110, 110), press, MoveTo(300, 300), release}, 0},
        {"release just past the right edge", {MoveTo(110, 110), press, MoveTo(140, 110), release}, 0},
        {"out and back in before the release",
         {MoveTo(110, 110), press, MoveTo(300, 300), MoveTo(120, 105), release},
         1},
        {"Return down and up", {MoveTo(110, 110), press, release, Down(VK_RETURN), Up(VK_RETURN)}, 2},
        {"Space down and up, cursor elsewhere",
         {MoveTo(110, 110), press, release, MoveTo(400, 400), Down(VK_SPACE), Up(VK_SPACE)},
         2},
        {"Return up without a down", {MoveTo(110, 110), press, release, Up(VK_RETURN)}, 1},
        {"mouse press completed by Return up", {MoveTo(110, 110), press, Up(VK_RETURN), release}, 1},
        {"Return press completed by a mouse release over it",
         {MoveTo(110, 110), press, release, Down(VK_RETURN), release},
         2},
        {"other keys", {MoveTo(110, 110), press, release, Down('A'), Up('A'), Down(VK_ESCAPE), Up(VK_ESCAPE)}, 1},
        {"focus lost between press and release", {MoveTo(110, 110), press, loseFocus, release}, 0},
        {"focus lost between key down and up",
         {MoveTo(110, 110), press, release, Down(VK_SPACE), loseFocus, Up(VK_SPACE)},
         1},
        {"press elsewhere, release over the button", {MoveTo(300, 300), press, MoveTo(110, 110), release}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the count so that each case's expectation is counted from zero.
        clicks.count = 0;
        // Keys reach the focused control, so clearing the focus keeps a key step from reaching the
        // button unless this case's own click focused it.
        SCREEN.focus = nullptr;
        Play(c.steps);
        EXPECT_EQ(clicks.count, c.clicks);
        // Every gesture, including those cancelled or ended off the button, must leave the button
        // released.
        EXPECT_EQ(button.pressed, 0);
        Play({MoveTo(300, 300), press, release}); // leave the button idle for the next case
    }
}

TEST_F(ButtonTest, TheCallbackResultIsTheHandlersResult)
{
    MoveCursorToClient(110, 110);
    PressLeft();
    EXPECT_EQ(ReleaseLeft(), 42);
    // The mouse click above left the button focused, so these keys reach it.
    KeyDown(VK_RETURN);
    EXPECT_EQ(KeyUp(VK_RETURN), 42);
    // With no callback, a completed click still completes, but the result passed back is 0.
    button.callback = nullptr;
    PressLeft();
    EXPECT_EQ(ReleaseLeft(), 0);
}

TEST_F(ButtonTest, DisabledButtonIgnoresEverythingAndIsDrawnFlat)
{
    button.enabled = 0;
    // The SCREEN drops messages for a disabled control; the handler must also
    // hold on its own when a message is sent to it directly.
    MoveCursorToClient(110, 110);
    for (uint32_t message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) SEND(&button, message, 0, 0);
    SEND(&button, WM_KEYDOWN, VK_RETURN, 0);
    SEND(&button, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(button.pressed, 0);

    // Flat means all four corners, right and bottom included, show the light edge, whereas the
    // raised bevel has a dark right column and bottom row.
    ASSERT_EQ(PaintFrame(), 0);
    for (POINT p : {POINT{100, 100}, POINT{140, 100}, POINT{100, 120}, POINT{140, 120}})
        EXPECT_EQ(Pixel(p.x, p.y), Stored(LIGHT_EDGE)) << p.x << "," << p.y;
    EXPECT_TRUE(AnyPixel(RECT{101, 101, 139, 119}, DARK_EDGE)); // the grey label
    EXPECT_FALSE(AnyPixel(RECT{101, 101, 139, 119}, BLACK_COLOR));
}

TEST_F(ButtonTest, RaisedWhenIdleSunkenWhilePressedEvenWithTheCursorOutside)
{
    struct Edge {
        int x, y;
        COLORREF raised, sunken;
    };
    // Raised draws light top and left edges and dark right and bottom edges; sunken swaps them. A
    // corner takes its column's colour, so (140, 100) follows the right column and (100, 120) the
    // left.
    const Edge edges[] = {
        {100, 100, LIGHT_EDGE, DARK_EDGE}, // top-left corner
        {120, 100, LIGHT_EDGE, DARK_EDGE}, // top row
        {100, 110, LIGHT_EDGE, DARK_EDGE}, // left column
        {140, 100, DARK_EDGE, LIGHT_EDGE}, // top-right corner: right column's colour
        {140, 110, DARK_EDGE, LIGHT_EDGE}, // right column, one past the fill
        {120, 120, DARK_EDGE, LIGHT_EDGE}, // bottom row
        {100, 120, LIGHT_EDGE, DARK_EDGE}, // bottom-left corner: left column's colour
        {140, 120, DARK_EDGE, LIGHT_EDGE}, // bottom-right corner
    };
    // Paints a frame, then checks every edge pixel plus the fill's first and last pixels, (101,
    // 101) and (139, 119), which stay the face colour in both states.
    auto check = [&](bool sunken) {
        ASSERT_EQ(PaintFrame(), 0);
        for (const Edge& e : edges)
            EXPECT_EQ(Pixel(e.x, e.y), Stored(sunken ? e.sunken : e.raised)) << e.x << "," << e.y;
        EXPECT_EQ(Pixel(101, 101), Stored(FACE_COLOR));
        EXPECT_EQ(Pixel(139, 119), Stored(FACE_COLOR));
    };
    check(false);
    MoveCursorToClient(110, 110);
    PressLeft();
    check(true);
    // Still held but off the button: the bevel follows the pressed state, not the hover.
    MoveCursorToClient(300, 300);
    check(true);
    // The release lands outside, so this releases the button without a click.
    ReleaseLeft();
    check(false);
}

TEST_F(ButtonTest, ALatchedButtonIsSunkOnAWhiteFaceAndStillClicks)
{
    // latched is set and cleared only by outside code, never by a click.
    button.latched = 1;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(100, 100), Stored(DARK_EDGE)) << "sunk: dark top-left";
    EXPECT_EQ(Pixel(140, 120), Stored(LIGHT_EDGE));
    EXPECT_EQ(Pixel(101, 101), Stored(WHITE_COLOR));
    EXPECT_EQ(Pixel(139, 119), Stored(WHITE_COLOR));
    EXPECT_TRUE(AnyPixel(RECT{101, 101, 139, 119}, BLACK_COLOR)) << "its label";
    Play({MoveTo(110, 110), press, release});
    EXPECT_EQ(clicks.count, 1);
    // The click fires the callback but leaves latched set.
    EXPECT_EQ(button.latched, 1) << "only its owner lets it go";
    button.latched = 0;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(100, 100), Stored(LIGHT_EDGE));
    EXPECT_EQ(Pixel(101, 101), Stored(FACE_COLOR));
    // Disabled, it is flat like any disabled button, on its white face.
    button.latched = 1;
    // Disabled wins over latched for the bevel: both light corners, as with any disabled button.
    button.enabled = 0;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(100, 100), Stored(LIGHT_EDGE));
    EXPECT_EQ(Pixel(140, 120), Stored(LIGHT_EDGE));
}

TEST_F(ButtonTest, LabelIsCentredAndClippedInsideTheBevel)
{
    ASSERT_EQ(PaintFrame(), 0);
    SIZE text = MeasureText("OK");
    // The label is centred in the full width. For example, if "OK" measured 14 wide, left would be
    // 100 + (40 - 14) / 2 = 113, and the black pixels would lie in x 113..126.
    LONG left = 100 + (40 - text.cx) / 2;
    EXPECT_TRUE(AnyPixel(RECT{left, 101, left + text.cx, 119}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{101, 101, left, 119}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{left + text.cx, 101, 139, 119}, BLACK_COLOR));

    // A label wider than the button starts left of it and is cut inside the
    // bevel; on a white background any stray glyph pixel would show.
    button.width = 20;
    // The button is now x 100..120 by y 100..112, so the text area inside the bevel is 101..118 by
    // 101..110.
    button.height = 12;
    SETLABEL(&button, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(strlen(button.label), 31u);
    // A white ground makes any glyph pixel drawn outside the clip show up as black against it.
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_TRUE(AnyPixel(RECT{101, 101, 119, 111}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{0, 90, 101, 130}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{119, 90, 300, 130}, BLACK_COLOR));
    // These two checks cover the top bevel row and the rows at the bottom of the button, where no
    // glyph may reach.
    EXPECT_FALSE(AnyPixel(RECT{100, 100, 121, 101}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{100, 111, 121, 113}, BLACK_COLOR));
}

TEST_F(ButtonTest, EmptyLabelDrawsFaceAndBevelOnly)
{
    SETLABEL(&button, "");
    ASSERT_EQ(PaintFrame(), 0);
    // The rectangle covers the fill and the right and bottom bevel, where no black may appear.
    EXPECT_FALSE(AnyPixel(RECT{101, 101, 140, 120}, BLACK_COLOR));
    EXPECT_EQ(Pixel(100, 100), Stored(LIGHT_EDGE));
}

TEST_F(ButtonTest, HiddenButtonDrawsNothing)
{
    button.visible = 0;
    ASSERT_EQ(PaintFrame(), 0);
    // The rectangles extend to 141 and 121 so that the right and bottom bevel lines are included
    // too.
    EXPECT_FALSE(AnyPixel(RECT{100, 100, 141, 121}, FACE_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{100, 100, 141, 121}, LIGHT_EDGE));
}
