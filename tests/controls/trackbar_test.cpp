// trackbar_test.cpp -- TRACKBAR: dragging, arrow keys at the bounds, cancelling and the thumb's picture
#include <vector>

#include "controls/palette.h"
#include "controls/trackbar.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

struct Reports {
    std::vector<uint32_t> values;
    ULONG_PTR lastUser = 0;
};

int32_t Report(ULONG_PTR userValue, uint32_t value)
{
    auto* reports = reinterpret_cast<Reports*>(userValue);
    reports->values.push_back(value);
    reports->lastUser = userValue;
    return 7;
}

// A slider like the brush window's: 65 wide, maximum 5, at (100, 200).
class TrackbarTest : public ToolkitTest {
protected:
    TRACKBAR slider;
    Reports reports;
    static constexpr int left = 100, top = 200;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        slider.x = left;
        slider.y = top;
        slider.width = 65;
        slider.maximum = 5;
        slider.callback = Report;
        slider.userValue = reinterpret_cast<ULONG_PTR>(&reports);
        ADD(&SCREEN, &slider);
    }

    void PressOnSlider()
    {
        MoveCursorToClient(left + 30, top + 7);
        PressLeft();
    }

    // The thumb's left edge, found on the row above the groove where only the
    // thumb is drawn; -1 when there is none.
    int ThumbLeft()
    {
        for (int x = left - 5; x < left + slider.width + 5; ++x)
            if (Pixel(x, top + 2) == Stored(LIGHT_EDGE)) return x;
        return -1;
    }
};

} // namespace

TEST_F(TrackbarTest, ConstructedFifteenHighAtZero)
{
    TRACKBAR fresh;
    EXPECT_EQ(fresh.height, 15);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.value, 0u);
    EXPECT_EQ(fresh.maximum, 0u);
    EXPECT_EQ(fresh.dragging, 0);
    EXPECT_EQ(fresh.visible, 1);
}

TEST_F(TrackbarTest, ThumbStandsAtItsOffsetForEachValue)
{
    const int offsets[] = {0, 11, 22, 33, 44, 55};
    for (uint32_t value = 0; value <= 5; ++value) {
        SCOPED_TRACE(value);
        slider.value = value;
        ASSERT_EQ(PaintFrame(), 0);
        int thumb = left + offsets[value] + 1;
        EXPECT_EQ(ThumbLeft(), thumb);
        // Raised: light left column, dark right column 8 pixels on, face between;
        // the thumb spans the slider's full height.
        EXPECT_EQ(Pixel(thumb, top), Stored(LIGHT_EDGE));
        EXPECT_EQ(Pixel(thumb + 4, top + 7), Stored(FACE_COLOR));
        EXPECT_EQ(Pixel(thumb + 8, top + 2), Stored(DARK_EDGE));
        EXPECT_EQ(Pixel(thumb + 4, top + 15), Stored(DARK_EDGE));
        EXPECT_EQ(Pixel(thumb - 1, top + 2), Stored(BLACK_COLOR)); // nothing beside the thumb
        EXPECT_EQ(Pixel(thumb + 9, top + 2), Stored(BLACK_COLOR));
    }
}

TEST_F(TrackbarTest, GrooveIsWhiteAndSunken)
{
    slider.value = 5; // thumb out of the way, at the right end
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(left + 5, top + 5), Stored(DARK_EDGE));    // top-left of the groove
    EXPECT_EQ(Pixel(left + 30, top + 5), Stored(DARK_EDGE));   // top row
    EXPECT_EQ(Pixel(left + 5, top + 8), Stored(DARK_EDGE));    // left column
    EXPECT_EQ(Pixel(left + 30, top + 10), Stored(LIGHT_EDGE)); // bottom row at top + 15 - 5
    EXPECT_EQ(Pixel(left + 30, top + 7), Stored(WHITE_COLOR));
    EXPECT_EQ(Pixel(left + 4, top + 7), Stored(BLACK_COLOR)); // outside the groove: nothing drawn
}

TEST_F(TrackbarTest, DragSetsTheValueFromTheCursorAtEachFrameAndReportsItOnRelease)
{
    struct Case {
        int offset; // cursor x - the slider's left edge
        uint32_t value;
    };
    const Case cases[] = {{-40, 0}, {-1, 0}, {0, 0},  {12, 0}, {13, 1}, {25, 1}, {26, 2}, {38, 2},
                          {39, 3},  {51, 3}, {52, 4}, {64, 4}, {65, 5}, {66, 5}, {300, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        reports.values.clear();
        slider.value = 2;
        PressOnSlider();
        MoveCursorToClient(left + c.offset, top + 40); // the height of the cursor does not matter
        ASSERT_EQ(PaintFrame(), 0);
        EXPECT_EQ(slider.value, c.value);
        EXPECT_EQ(ReleaseLeft(), 7);
        ASSERT_EQ(reports.values.size(), 1u);
        EXPECT_EQ(reports.values[0], c.value);
        EXPECT_EQ(reports.lastUser, reinterpret_cast<ULONG_PTR>(&reports));
        EXPECT_EQ(slider.dragging, 0);
    }
}

TEST_F(TrackbarTest, ReleaseReportsThePaintedValueAndATapTheValueUnderTheCursor)
{
    // A paint followed the cursor: the release reports that value, wherever the cursor went.
    slider.value = 1;
    PressOnSlider();
    ASSERT_EQ(PaintFrame(), 0);
    MoveCursorToClient(left + 65, top + 7);
    ReleaseLeft();
    ASSERT_EQ(reports.values.size(), 1u);
    EXPECT_EQ(reports.values[0], 2u);
    ASSERT_EQ(PaintFrame(), 0); // not dragging any more: the cursor is not followed
    EXPECT_EQ(slider.value, 2u);

    // A tap, with no frame between press and release, still sets the value under the cursor.
    PressOnSlider();
    MoveCursorToClient(left + 65, top + 7);
    ReleaseLeft();
    ASSERT_EQ(reports.values.size(), 2u);
    EXPECT_EQ(reports.values[1], 5u);
    MoveCursorToClient(left, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(slider.value, 5u);
}

TEST_F(TrackbarTest, FocusLossEndsTheDragWithoutReportingAndShowsTheValueInEffect)
{
    slider.value = 2;
    PressOnSlider();
    MoveCursorToClient(left + 65, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    ASSERT_EQ(slider.value, 5u);
    Send(WM_KILLFOCUS); // the application window lost the keyboard focus
    MoveCursorToClient(left, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(ReleaseLeft(), 0);
    EXPECT_TRUE(reports.values.empty());
    EXPECT_EQ(slider.value, 2u); // the owner never heard of 5
    EXPECT_EQ(ThumbLeft(), left + 1 + 22);

    // The same when another control takes the focus; an arrow key during the
    // drag is reported, so its value is the one in effect.
    PressOnSlider();
    ASSERT_EQ(PaintFrame(), 0);
    Send(WM_KEYDOWN, VK_RIGHT);
    MoveCursorToClient(left + 65, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    MoveCursorToClient(500, 400);
    PressLeft();
    ReleaseLeft();
    ASSERT_EQ(reports.values.size(), 1u);
    EXPECT_EQ(reports.values[0], 3u);
    EXPECT_EQ(slider.dragging, 0);
    EXPECT_EQ(slider.value, 3u);
}

TEST_F(TrackbarTest, ArrowKeysStepWithinTheBoundsAndReportEveryStep)
{
    struct Case {
        uint32_t start;
        WPARAM key;
        uint32_t value;
        bool reported;
    };
    const Case cases[] = {
        {2, VK_LEFT, 1, true},  {2, VK_RIGHT, 3, true}, {0, VK_LEFT, 0, true},
        {5, VK_RIGHT, 5, true}, {2, VK_UP, 2, false},   {2, VK_DOWN, 2, false},
        {2, 'A', 2, false},     {2, 0x10025, 1, true}, // only the low 16 bits are the key
    };
    MoveCursorToClient(left + 30, top + 7);
    PressLeft();
    ReleaseLeft();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        reports.values.clear();
        slider.value = c.start;
        int32_t result = KeyDown((unsigned)c.key);
        EXPECT_EQ(slider.value, c.value);
        EXPECT_EQ(result, c.reported ? 7 : 0);
        if (c.reported) {
            ASSERT_EQ(reports.values.size(), 1u);
            EXPECT_EQ(reports.values[0], c.value);
        } else {
            EXPECT_TRUE(reports.values.empty());
        }
        EXPECT_EQ(KeyUp((unsigned)c.key), 0);
    }
}

TEST_F(TrackbarTest, ArrowKeysWorkWhileDragging)
{
    slider.value = 3;
    PressOnSlider();
    EXPECT_EQ(KeyDown(VK_RIGHT), 7);
    EXPECT_EQ(slider.value, 4u);
    EXPECT_EQ(slider.dragging, 1);
}

TEST_F(TrackbarTest, OwnerValueAboveTheMaximumIsCutAtThePaint)
{
    slider.value = 9;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(slider.value, 5u);
    EXPECT_EQ(ThumbLeft(), left + 55 + 1);
}

TEST_F(TrackbarTest, ZeroMaximumKeepsThumbLeftAndValueZero)
{
    slider.maximum = 0;
    slider.value = 3;
    PressOnSlider();
    MoveCursorToClient(left + 200, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(slider.value, 0u);
    EXPECT_EQ(ThumbLeft(), left + 1);
    ReleaseLeft();
    ASSERT_EQ(reports.values.size(), 1u);
    EXPECT_EQ(reports.values[0], 0u);
    KeyDown(VK_RIGHT);
    EXPECT_EQ(slider.value, 0u);
}

TEST_F(TrackbarTest, SlidersNarrowerThanTheThumbKeepItAtTheLeft)
{
    // A drag on a narrow slider still takes (x - left) x 5 / width, and its
    // right edge gives the maximum; a zero-width slider's one column is its
    // right edge, so no division by its width.
    struct Case {
        int width, offset;
        uint32_t value;
    };
    for (Case c : {Case{9, 0, 0}, Case{9, 4, 2}, Case{9, 8, 4}, Case{9, 9, 5}, Case{1, 0, 0}, Case{1, 1, 5},
                   Case{0, 0, 5}, Case{0, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", offset " << c.offset);
        slider.width = c.width;
        slider.value = 5;
        ASSERT_EQ(PaintFrame(), 0);
        EXPECT_EQ(ThumbLeft(), left + 1);
        MoveCursorToClient(left + c.offset, top + 7);
        SEND(&slider, WM_LBUTTONDOWN, 0, 0);
        ASSERT_EQ(PaintFrame(), 0);
        EXPECT_EQ(slider.value, c.value);
        EXPECT_EQ(ThumbLeft(), left + 1);
        SEND(&slider, WM_LBUTTONUP, 0, 0);
    }
}

TEST_F(TrackbarTest, DisabledSliderIgnoresPressesAndKeys)
{
    slider.enabled = 0;
    slider.value = 2;
    MoveCursorToClient(left + 30, top + 7);
    SEND(&slider, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(slider.dragging, 0);
    MoveCursorToClient(left + 65, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(SEND(&slider, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(SEND(&slider, WM_KEYDOWN, VK_RIGHT, 0), 0);
    EXPECT_EQ(slider.value, 2u);
    EXPECT_TRUE(reports.values.empty());
}

TEST_F(TrackbarTest, LargeMaximaDoNotOverflowTheProducts)
{
    // 55 x 2^31 and 64 x 2^29 do not fit 32 bits; the thumb and the value must
    // still come out where a small maximum puts them.
    slider.maximum = 0x80000000u;
    slider.value = 0x80000000u;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(ThumbLeft(), left + 55 + 1);

    slider.maximum = 0x20000000u;
    PressOnSlider();
    MoveCursorToClient(left + 64, top + 7);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(slider.value, (uint32_t)(64ull * 0x20000000u / 65));
    ReleaseLeft();
}
