// mainmenu_test.cpp -- MAINMENU: item layout, popups under a held button, switching, letting go, the picture
#include <vector>

#include "controls/mainmenu.h"
#include "controls/palette.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

int chosenCount = 0;

int32_t CountChoice(ULONG_PTR, uint32_t)
{
    chosenCount += 1;
    return 0;
}

// A bar at (5, 5), 400 x 22, with the items
//   0 "File" (disabled) -> fileMenu   1 "Edit" -> editMenu   2 "View" -> viewMenu
//   3 "Help" (no popup)                4 "Mark" (marked)      5 "Gone" (disabled, marked)
// viewMenu's second row opens viewSub. Popups lie below the bar in z-order, as composed.
class MainMenuTest : public ToolkitTest {
protected:
    MAINMENU bar;
    MENU fileMenu, editMenu, viewMenu, viewSub;
    std::vector<LONG> x0; // each item box's left edge
    std::vector<LONG> cx; // each label's width

    void SetUp() override
    {
        ToolkitTest::SetUp();
        chosenCount = 0;
        ADDITEM(&fileMenu, 1, "Save", 0, nullptr);
        ADDITEM(&editMenu, 1, "Landscape", MI_MARKED, nullptr);
        ADDITEM(&viewMenu, 1, "Map", 0, nullptr);
        ADDITEM(&viewMenu, 2, "Deeper", 0, &viewSub);
        ADDITEM(&viewSub, 1, "Inner", 0, nullptr);
        editMenu.callback = CountChoice;
        viewMenu.callback = CountChoice;
        for (MENU* m : {&fileMenu, &editMenu, &viewMenu, &viewSub}) ADD(&SCREEN, m);
        bar.x = 5;
        bar.y = 5;
        bar.width = 400;
        bar.height = 22;
        const char* labels[] = {"File", "Edit", "View", "Help", "Mark", "Gone"};
        ADDITEM(&bar, 1, labels[0], MI_DISABLED, &fileMenu);
        ADDITEM(&bar, 2, labels[1], 0, &editMenu);
        ADDITEM(&bar, 3, labels[2], 0, &viewMenu);
        ADDITEM(&bar, 4, labels[3], 0, nullptr);
        ADDITEM(&bar, 5, labels[4], MI_MARKED, nullptr);
        ADDITEM(&bar, 6, labels[5], MI_DISABLED | MI_MARKED, nullptr);
        ADD(&SCREEN, &bar);
        LONG left = 7;
        for (const char* label : labels) {
            x0.push_back(left);
            cx.push_back(MeasureText(label).cx);
            left += cx.back() + 11;
        }
    }

    void MoveToItem(int i) { MoveCursorToClient(x0[i] + 3, 16); }
    // Inside the box, left of the label: the box's fill colour.
    uint16_t BoxFill(int i) { return Pixel(x0[i] + 1, 8); }

    // Presses on an item, lets a frame open its popup, releases.
    void OpenFromBar(int i)
    {
        MoveToItem(i);
        PressLeft();
        ASSERT_EQ(PaintFrame(), 0);
        ReleaseLeft();
        ASSERT_EQ(PaintFrame(), 0);
    }
};

} // namespace

TEST_F(MainMenuTest, NewBarIsVisibleAndAddItemKeepsItsSize)
{
    MAINMENU fresh;
    EXPECT_EQ(fresh.visible, 1);
    EXPECT_EQ(fresh.enabled, 1);
    EXPECT_EQ(fresh.itemCount, 0);
    EXPECT_EQ(fresh.openPopup, nullptr);
    EXPECT_EQ(ADDITEM(&fresh, 1, "A", 0, nullptr), 1);
    EXPECT_EQ(ADDITEM(&fresh, 2, "B", 0, &editMenu), 2);
    EXPECT_EQ(ADDITEM(&fresh, 1, "again", 0, nullptr), -1);
    EXPECT_EQ(ADDITEM(&fresh, 258, "wraps to 2", 0, nullptr), -1);
    EXPECT_EQ(fresh.itemCount, 2);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(FINDITEM(&fresh, 2)->subMenu, &editMenu);
    EXPECT_EQ(fresh.lastItem->next, fresh.firstItem);
}

TEST_F(MainMenuTest, ItemBoxesFollowTheirLabelsWithFivePixelGaps)
{
    for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        MoveToItem(i);
        ASSERT_EQ(PaintFrame(), 0);
        LONG right = x0[i] + cx[i] + 6; // first column past the box
        // The highlight fills x [x0, right) and y [7, 25); its frame runs through the corners.
        EXPECT_EQ(Pixel(x0[i], 7), Stored(DARK_EDGE));
        EXPECT_EQ(Pixel(x0[i] + 1, 8), Stored(MENU_HIGHLIGHT));
        EXPECT_EQ(Pixel(right - 1, 24), Stored(MENU_HIGHLIGHT));
        EXPECT_EQ(Pixel(right, 24), Stored(DARK_EDGE));
        EXPECT_EQ(Pixel(x0[i] + 1, 25), Stored(DARK_EDGE));
        EXPECT_EQ(Pixel(x0[i] - 1, 16), Stored(FACE_COLOR));
        EXPECT_EQ(Pixel(right + 1, 16), Stored(FACE_COLOR));
        EXPECT_EQ(Pixel(x0[i] + 1, 6), Stored(FACE_COLOR));
        // The label, black, starts 3 pixels into the box.
        EXPECT_TRUE(AnyPixel(RECT{x0[i] + 3, 7, right, 25}, BLACK_COLOR));
        EXPECT_FALSE(AnyPixel(RECT{x0[i] + 1, 7, x0[i] + 3, 25}, BLACK_COLOR));
    }
    EXPECT_EQ(x0[0], 7);
    EXPECT_EQ(x0[1] - (x0[0] + cx[0] + 6), 5);
}

TEST_F(MainMenuTest, FrameShadowAndItemFlags)
{
    MoveCursorToClient(500, 400);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(Pixel(5, 5), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(405, 27), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(6, 6), Stored(FACE_COLOR));
    EXPECT_EQ(Pixel(406, 6), Stored(MENU_SHADOW));
    EXPECT_EQ(Pixel(407, 28), Stored(MENU_SHADOW));
    EXPECT_EQ(Pixel(7, 29), Stored(MENU_SHADOW));
    EXPECT_NE(Pixel(6, 29), Stored(MENU_SHADOW)); // end points are left out
    // Disabled: grey text, no box; marked: white box with a grey frame, also when disabled.
    EXPECT_TRUE(AnyPixel(RECT{x0[0], 7, x0[0] + cx[0] + 6, 25}, DARK_EDGE));
    EXPECT_FALSE(AnyPixel(RECT{x0[0], 7, x0[0] + cx[0] + 6, 25}, BLACK_COLOR));
    EXPECT_EQ(BoxFill(0), Stored(FACE_COLOR));
    EXPECT_EQ(BoxFill(4), Stored(WHITE_COLOR));
    EXPECT_EQ(Pixel(x0[4], 7), Stored(DARK_EDGE));
    EXPECT_EQ(BoxFill(5), Stored(WHITE_COLOR));

    MoveToItem(4); // a marked item under the cursor shows the hover colour
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(BoxFill(4), Stored(MENU_HIGHLIGHT));
    MoveToItem(0);
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(BoxFill(0), Stored(FACE_COLOR)); // never highlighted, even pressed
}

TEST_F(MainMenuTest, HeldButtonOpensThePopupUnderTheItemAndSwitchesAlongTheBar)
{
    MoveToItem(1);
    ASSERT_EQ(PaintFrame(), 0); // moving without the button only highlights
    EXPECT_EQ(BoxFill(1), Stored(MENU_HIGHLIGHT));
    EXPECT_FALSE(editMenu.visible);

    PressLeft();
    EXPECT_EQ(SCREEN.focus, &bar);
    EXPECT_FALSE(editMenu.visible); // popups open while painting, not on the press
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(BoxFill(1), Stored(MENU_SHADOW));
    EXPECT_TRUE(editMenu.visible);
    EXPECT_EQ(bar.openPopup, &editMenu);
    EXPECT_EQ(editMenu.x, x0[1]);
    EXPECT_EQ(editMenu.y, 25);
    EXPECT_EQ(editMenu.parentMenu, nullptr);
    EXPECT_EQ(SCREEN.lastChild->control, &editMenu);
    EXPECT_EQ(Pixel(x0[1] + 1, 40), Stored(FACE_COLOR)); // painted in the same frame

    MoveToItem(2); // run along the bar with the button held
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(editMenu.visible);
    EXPECT_TRUE(viewMenu.visible);
    EXPECT_EQ(viewMenu.x, x0[2]);
    EXPECT_EQ(bar.openPopup, &viewMenu);

    MoveToItem(0); // over the disabled item: nothing changes
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(fileMenu.visible);
    EXPECT_TRUE(viewMenu.visible);

    MoveToItem(2);
    ASSERT_EQ(PaintFrame(), 0);
    ReleaseLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_TRUE(viewMenu.visible); // the popup stays after the release

    MoveToItem(1); // without the button: only the highlight moves
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_TRUE(viewMenu.visible);
    EXPECT_FALSE(editMenu.visible);
    EXPECT_EQ(BoxFill(1), Stored(MENU_HIGHLIGHT));
    EXPECT_EQ(BoxFill(2), Stored(MENU_HIGHLIGHT)); // the open popup's item, unframed
    EXPECT_EQ(Pixel(x0[2], 7), Stored(MENU_HIGHLIGHT));
}

TEST_F(MainMenuTest, PressingAnItemWithoutPopupClosesTheOpenOne)
{
    OpenFromBar(2);
    ASSERT_TRUE(viewMenu.visible);
    MoveToItem(3);
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(viewMenu.visible);
    EXPECT_EQ(bar.openPopup, nullptr);
}

TEST_F(MainMenuTest, DisabledItemNeverOpensItsPopup)
{
    MoveToItem(0);
    PressLeft();
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(PaintFrame(), 0);
    ReleaseLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(fileMenu.visible);
    EXPECT_EQ(bar.openPopup, nullptr);

    MoveToItem(1); // along the bar from an open popup onto it
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    MoveToItem(0);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(fileMenu.visible);
    EXPECT_EQ(bar.openPopup, &editMenu);
}

TEST_F(MainMenuTest, ClickingIntoThePopupKeepsItOpenAndElsewhereClosesItWithItsSubMenus)
{
    OpenFromBar(2);
    MoveCursorToClient(viewMenu.x + 20, viewMenu.y + 2 + 16 + 8); // rest on "Deeper"
    ASSERT_EQ(PaintFrame(), 0);
    ASSERT_TRUE(viewSub.visible);
    MoveCursorToClient(viewMenu.x + 20, viewMenu.y + 35); // the popup's bottom margin
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(SCREEN.focus, &viewMenu);
    EXPECT_TRUE(viewMenu.visible);
    EXPECT_TRUE(viewSub.visible);
    EXPECT_EQ(bar.openPopup, &viewMenu);

    MoveCursorToClient(viewSub.x + 20, viewSub.y + 19); // into the sub-menu's margin
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(SCREEN.focus, &viewSub);
    EXPECT_TRUE(viewMenu.visible);

    MoveCursorToClient(500, 400); // the ground
    PressLeft();
    EXPECT_FALSE(viewMenu.visible);
    EXPECT_FALSE(viewSub.visible);
    EXPECT_EQ(chosenCount, 0);
}

TEST_F(MainMenuTest, BarLosingTheFocusClosesThePopupAndItsCascade)
{
    struct Case {
        const char* name;
        bool windowFocusLoss; // else: a press on another control
    };
    for (Case c : {Case{"press on the ground", false}, Case{"application window losing the focus", true}}) {
        SCOPED_TRACE(c.name);
        OpenFromBar(2);
        MoveCursorToClient(viewMenu.x + 20, viewMenu.y + 2 + 16 + 8);
        ASSERT_EQ(PaintFrame(), 0);
        ASSERT_TRUE(viewSub.visible);
        ASSERT_EQ(SCREEN.focus, &bar);
        if (c.windowFocusLoss) {
            Send(WM_KILLFOCUS); // still the bar's own focus
            EXPECT_EQ(SCREEN.focus, &bar);
        } else {
            MoveCursorToClient(500, 400);
            PressLeft();
            ReleaseLeft();
        }
        EXPECT_FALSE(viewMenu.visible);
        EXPECT_FALSE(viewSub.visible);
        EXPECT_EQ(viewMenu.openSubMenu, nullptr);
        EXPECT_EQ(bar.openPopup, nullptr);
        EXPECT_EQ(bar.pressed, 0);
    }
}

TEST_F(MainMenuTest, AfterAChoiceTheItemIsLetGoOnceTheCursorIsOffIt)
{
    OpenFromBar(1);
    MoveCursorToClient(editMenu.x + 20, editMenu.y + 10); // "Landscape"
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(chosenCount, 1);
    EXPECT_FALSE(editMenu.visible);
    EXPECT_EQ(bar.openPopup, &editMenu);

    ASSERT_EQ(PaintFrame(), 0);                    // the cursor is below the bar, off the item
    EXPECT_EQ(BoxFill(1), Stored(MENU_HIGHLIGHT)); // once more
    EXPECT_EQ(bar.openPopup, nullptr);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(BoxFill(1), Stored(FACE_COLOR));
}

TEST_F(MainMenuTest, APopupThatClosedItselfReopensOnlyAfterTheCursorLeftItsItem)
{
    OpenFromBar(1);
    MoveCursorToClient(editMenu.x + 20, editMenu.y + 19); // focus into the popup (its bottom margin)
    PressLeft();
    ReleaseLeft();
    ASSERT_EQ(SCREEN.focus, &editMenu);

    MoveToItem(1); // press its item again: the popup loses the focus and closes itself
    PressLeft();
    EXPECT_FALSE(editMenu.visible);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(editMenu.visible);
    ReleaseLeft();
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_FALSE(editMenu.visible);
    ReleaseLeft();

    MoveCursorToClient(x0[1] + 3, 100); // off the item
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(bar.openPopup, nullptr);
    MoveToItem(1);
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_TRUE(editMenu.visible);
}

TEST_F(MainMenuTest, SetFocusBringsTheBarInFront)
{
    OpenFromBar(1);
    ASSERT_EQ(SCREEN.lastChild->control, &editMenu);
    MoveCursorToClient(editMenu.x + 20, editMenu.y + 19);
    PressLeft();
    ReleaseLeft();
    MoveToItem(3);
    PressLeft();
    EXPECT_EQ(SCREEN.lastChild->control, &bar);
}
