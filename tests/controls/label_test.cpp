// label_test.cpp -- LABEL: its text from the left edge, cut at its rectangle, and a text that follows its owner
#include <stdio.h>
#include <string.h>

#include "controls/label.h"
#include "controls/palette.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

// value is what the text shows; asked counts how many times the label requested its text.
struct Counter {
    int value = 0;
    int asked = 0;
};

// Fills the label's buffer. snprintf writes at most size bytes, terminator included, and counts
// each request so the test can tell painted frames that asked from ones that did not.
void CounterText(ULONG_PTR userValue, char* text, size_t size)
{
    Counter* counter = reinterpret_cast<Counter*>(userValue);
    counter->asked += 1;
    snprintf(text, size, "Count: %d", counter->value);
}

// A label at (100, 100), 120 x 14, on a white background.
class LabelTest : public ToolkitTest {
protected:
    LABEL label;
    // The label's rectangle: right 220 = 100 + 120, bottom 114 = 100 + 14.
    const RECT r = {100, 100, 220, 114};

    void SetUp() override
    {
        ToolkitTest::SetUp();
        label.x = 100;
        label.y = 100;
        label.width = 120;
        label.height = 14;
        ADD(&SCREEN, &label);
    }
};

} // namespace

TEST_F(LabelTest, TextStartsAtTheLeftEdgeAndStaysInsideTheRectangle)
{
    SETTEXT(&label, "Size: 3");
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    const SIZE text = MeasureText("Size: 3");
    // No indent: the text occupies exactly x 100 up to 100 plus its measured width, and nothing
    // lies to its right.
    EXPECT_TRUE(AnyPixel(RECT{100, 100, 100 + text.cx, 114}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{100 + text.cx, 95, 300, 120}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{100, 100, 220, 114}, FACE_COLOR)) << "no background of its own";

    // A long text is cut at 31 characters and at the rectangle.
    SETTEXT(&label, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Forty W's are stored as 31 characters, and the drawing is further cut at x 220.
    EXPECT_EQ(strlen(label.text), 31u);
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_TRUE(AnyPixel(RECT{200, 100, 220, 114}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{220, 90, 640, 130}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{0, 90, 100, 130}, BLACK_COLOR));

    // Disabled: grey; hidden: nothing.
    SETTEXT(&label, "Size: 3");
    label.enabled = 0;
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    // A disabled label draws its text in the dark edge grey instead of black.
    EXPECT_TRUE(AnyPixel(r, DARK_EDGE));
    EXPECT_FALSE(AnyPixel(r, BLACK_COLOR));
    label.visible = 0;
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_FALSE(AnyPixel(r, DARK_EDGE));
}

TEST_F(LabelTest, AnOwnersTextIsAskedForAtEveryPaint)
{
    Counter counter;
    // textOf replaces the stored text on every visible paint, and userValue is handed back to it.
    label.textOf = CounterText;
    label.userValue = reinterpret_cast<ULONG_PTR>(&counter);
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_STREQ(label.text, "Count: 0");
    // A snapshot of the label's area showing "Count: 0", compared after the value changes.
    const qmtest::Image zero = Crop(BackBufferImage(), r);
    counter.value = 17;
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_STREQ(label.text, "Count: 17");
    EXPECT_GT(CountDifferent(zero, Crop(BackBufferImage(), r), RECT{0, 0, 120, 14}), 0) << "the picture follows";
    // One request for each of the two visible frames painted.
    EXPECT_EQ(counter.asked, 2);
    label.visible = 0;
    ASSERT_EQ(PaintFrame(WHITE_COLOR), 0);
    EXPECT_EQ(counter.asked, 2) << "a hidden label asks nothing";
}
