// menu_test.cpp -- MENU: items and sizes, rows under the cursor, the cascade, choosing, focus and the picture
#include <string.h>

#include "controls/menu.h"
#include "controls/palette.h"
#include "tests/support/display_fixture.h"

using namespace qmtest;

namespace {

struct Choice {
    int count = 0;
    uint32_t id = 0;
    ULONG_PTR userValue = 0;
    int openMenusAtCall = -1; // how many of the fixture's menus were still visible
    CONTROL* focusAtCall = nullptr;
};

Choice* currentChoice = nullptr;
MENU* watchedMenus[2] = {nullptr, nullptr};

int32_t RecordChoice(ULONG_PTR userValue, uint32_t id)
{
    Choice* choice = currentChoice;
    choice->count += 1;
    choice->id = id;
    choice->userValue = userValue;
    choice->openMenusAtCall = 0;
    for (MENU* m : watchedMenus)
        if (m && m->visible) choice->openMenusAtCall += 1;
    choice->focusAtCall = SCREEN.focus;
    return 11;
}

// A menu M at (100, 100) with every kind of row, and its sub-menu S:
//   0 "Open"   1 "Marked" (marked)   2 "Off" (disabled)   3 separator
//   4 "More" -> S   5 "Grey mark" (disabled, marked)
// M is 84 x 100; row i spans x [102, 182) and y [102 + 16 i, 118 + 16 i).
class MenuTest : public ToolkitTest {
protected:
    MENU menu;
    MENU sub;
    Choice choice, subChoice;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ADDITEM(&menu, 1, "Open", 0, nullptr);
        ADDITEM(&menu, 2, "Marked", MI_MARKED, nullptr);
        ADDITEM(&menu, 3, "Off", MI_DISABLED, nullptr);
        ADDITEM(&menu, 4, "", MI_SEPARATOR, nullptr);
        ADDITEM(&menu, 5, "More", 0, &sub);
        ADDITEM(&menu, 6, "Grey mark", MI_DISABLED | MI_MARKED, nullptr);
        ADDITEM(&sub, 1, "Sub A", 0, nullptr);
        ADDITEM(&sub, 2, "Sub B", 0, nullptr);
        menu.callback = RecordChoice;
        menu.userValue = 0x1234;
        sub.callback = RecordChoice;
        sub.userValue = 0x5678;
        ADD(&SCREEN, &menu);
        ADD(&SCREEN, &sub);
        menu.x = 100;
        menu.y = 100;
        menu.visible = 1;
        watchedMenus[0] = &menu;
        watchedMenus[1] = &sub;
        currentChoice = &choice;
    }

    void TearDown() override
    {
        watchedMenus[0] = watchedMenus[1] = nullptr;
        ToolkitTest::TearDown();
    }

    static POINT Row(int i) { return POINT{130, 110 + 16 * i}; }
    // A click on M's margin gives it the focus and chooses nothing.
    void FocusMenu()
    {
        MoveCursorToClient(101, 110);
        PressLeft();
        ReleaseLeft();
        ASSERT_EQ(SCREEN.focus, &menu);
    }
    // A click on S's bottom margin, below its rows.
    void ClickSubMenuMargin()
    {
        MoveCursorToClient(sub.x + 20, sub.y + 35);
        PressLeft();
        ReleaseLeft();
    }
    void MoveToRow(int i) { MoveCursorToClient(Row(i).x, Row(i).y); }

    // Rests on "More" until S opens, then moves into S's first row.
    void OpenCascade()
    {
        MoveToRow(4);
        ASSERT_EQ(PaintFrame(), 0);
        ASSERT_EQ(menu.openSubMenu, &sub);
        MoveCursorToClient(sub.x + 20, sub.y + 10);
        ASSERT_EQ(PaintFrame(), 0);
    }

    bool CascadeOpen() const
    {
        return menu.visible && sub.visible && menu.openSubMenu == &sub && sub.parentMenu == &menu;
    }
    bool CascadeClosed() const { return !menu.visible && !sub.visible && !menu.openSubMenu && !sub.parentMenu; }
};

} // namespace

TEST_F(MenuTest, NewMenuIsHiddenEmptyAndEightyWide)
{
    MENU fresh;
    EXPECT_EQ(fresh.visible, 0);
    EXPECT_EQ(fresh.enabled, 1);
    EXPECT_EQ(fresh.itemCount, 0);
    EXPECT_EQ(fresh.firstItem, nullptr);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(fresh.itemWidth, 80);
    EXPECT_EQ(fresh.callback, nullptr);
    EXPECT_EQ(FINDITEM(&fresh, 0), nullptr);
    EXPECT_EQ(ITEMAT(&fresh, 0, 0), nullptr);
}

TEST_F(MenuTest, AddItemGrowsTheMenuAndRefusesATakenId)
{
    MENU m;
    EXPECT_EQ(ADDITEM(&m, 1, "Save", 0, nullptr), 1);
    EXPECT_EQ(m.width, 84);
    EXPECT_EQ(m.height, 20);
    EXPECT_EQ(ADDITEM(&m, 1, "Again", 0, nullptr), -1);
    EXPECT_EQ(ADDITEM(&m, 257, "Wraps to 1", 0, nullptr), -1);
    EXPECT_EQ(m.itemCount, 1);
    EXPECT_EQ(m.height, 20);
    EXPECT_STREQ(m.firstItem->label, "Save");
    for (int id = 2; id <= 5; ++id) EXPECT_EQ(ADDITEM(&m, id, "Row", 0, nullptr), id);
    EXPECT_EQ(m.width, 84);
    EXPECT_EQ(m.height, 84);

    // The ring: along next from the first item and back, along prev the reverse.
    MENUITEM* item = m.firstItem;
    for (int id = 1; id <= 5; ++id, item = item->next) EXPECT_EQ(item->id, id);
    EXPECT_EQ(item, m.firstItem);
    EXPECT_EQ(m.firstItem->prev, m.lastItem);
    EXPECT_EQ(m.lastItem->id, 5);

    // Ids and flags keep their low 8 bits; a long label is cut to 31 characters.
    EXPECT_EQ(ADDITEM(&m, 0x106, "A label of well over thirty-one characters", 0x102, &sub), 6);
    MENUITEM* wide = FINDITEM(&m, 6);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->flags, MI_MARKED);
    EXPECT_EQ(wide->subMenu, &sub);
    EXPECT_EQ(strlen(wide->label), 31u);
    EXPECT_EQ(FINDITEM(&m, 0x101), m.firstItem);
    EXPECT_EQ(FINDITEM(&m, 7), nullptr);
}

TEST_F(MenuTest, ItemWidthSetBeforeTheRowsWidensTheMenu)
{
    MENU about;
    about.itemWidth = 150;
    for (int id = 1; id <= 9; ++id) ADDITEM(&about, id, "Row", 0, nullptr);
    EXPECT_EQ(about.width, 154);
    EXPECT_EQ(about.height, 148);
}

TEST_F(MenuTest, ItemAtFindsEnabledRowsWithinTheirBounds)
{
    struct Case {
        int x, y;
        int id; // 0: none
    };
    const Case cases[] = {
        {102, 102, 1}, {181, 117, 1}, {130, 118, 2}, // a row's first and last pixel, the next row
        {101, 110, 0}, {182, 110, 0}, {130, 101, 0}, // the frame's margin
        {130, 134, 0},                               // disabled row
        {130, 150, 4},                               // separators count like rows
        {130, 166, 5},                               // row with a sub-menu
        {130, 182, 0},                               // disabled and marked
        {130, 198, 0}, {130, 250, 0}, {50, 110, 0},  // below the rows, outside the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MENUITEM* item = ITEMAT(&menu, c.x, c.y);
        if (c.id == 0)
            EXPECT_EQ(item, nullptr);
        else
            EXPECT_TRUE(item && item->id == c.id);
    }
}

TEST_F(MenuTest, DrawMovesAMenuBackOnTheDisplay)
{
    struct Case {
        int x, y;
        int expectX, expectY;
    };
    const Case cases[] = {
        {600, 100, 553, 100}, // 640 - 84 - 3
        {553, 100, 553, 100}, // exactly room for the shadow: stays
        {100, 400, 100, 377}, // 480 - 100 - 3
        {100, 377, 100, 377}, {620, 470, 553, 377},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        menu.x = c.x;
        menu.y = c.y;
        ASSERT_EQ(PaintFrame(), 0);
        EXPECT_EQ(menu.x, c.expectX);
        EXPECT_EQ(menu.y, c.expectY);
        EXPECT_EQ(Pixel(c.expectX, c.expectY), Stored(DARK_EDGE)); // drawn where it was moved to
    }
}

TEST_F(MenuTest, SubMenuFlipsLeftAndMovesUpAtTheDisplayEdges)
{
    menu.x = 553; // the right-most place M itself keeps; S would open at 634
    menu.y = 300; // "More" at y 366
    MoveCursorToClient(583, 366 + 8);
    ASSERT_EQ(PaintFrame(), 0);
    ASSERT_EQ(menu.openSubMenu, &sub);
    EXPECT_EQ(menu.x, 553);
    EXPECT_EQ(sub.x, 553 - 84); // its right edge on its parent's left edge
    EXPECT_EQ(sub.y, 366);

    CLOSESUBMENUS(&menu);
    menu.x = 100;
    menu.y = 377; // "More" at y 443: S would reach 479
    MoveCursorToClient(130, 443 + 8);
    ASSERT_EQ(PaintFrame(), 0);
    ASSERT_EQ(menu.openSubMenu, &sub);
    EXPECT_EQ(sub.x, 181);
    EXPECT_EQ(sub.y, 443 - 36);
}

TEST_F(MenuTest, RestingOnARowOpensItsSubMenuBesideItWithoutAClick)
{
    MoveToRow(4);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_TRUE(CascadeOpen());
    EXPECT_EQ(sub.x, 181); // R.right - 3
    EXPECT_EQ(sub.y, 166); // the row's top
    EXPECT_EQ(SCREEN.lastChild->control, &sub);
    EXPECT_EQ(Pixel(181, 166), Stored(DARK_EDGE)); // painted in the same frame, on top of M
    EXPECT_EQ(SCREEN.focus, nullptr);              // no focus needed

    // The owning row stays highlighted, without frame, while the cursor is in S.
    MoveCursorToClient(sub.x + 20, sub.y + 25);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_TRUE(CascadeOpen());
    EXPECT_EQ(Pixel(103, 167), Stored(MENU_HIGHLIGHT));
    EXPECT_EQ(Pixel(102, 166), Stored(MENU_HIGHLIGHT));
}

TEST_F(MenuTest, MovingToOtherRowsClosesTheSubMenuExceptOverDisabledRowsAndOffTheRows)
{
    struct Case {
        const char* name;
        POINT to;
        bool staysOpen;
    };
    const Case cases[] = {
        {"enabled row", Row(0), false},
        {"marked row", Row(1), false},
        {"separator", Row(3), false},
        {"disabled row", Row(2), true},
        {"disabled marked row", Row(5), true},
        {"the margin", POINT{101, 110}, true},
        {"outside every menu", POINT{400, 400}, true},
        {"its own row again", Row(4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCascade();
        MoveCursorToClient(c.to.x, c.to.y);
        ASSERT_EQ(PaintFrame(), 0);
        EXPECT_EQ(CascadeOpen(), c.staysOpen);
        if (!c.staysOpen) {
            EXPECT_TRUE(!sub.visible && !sub.parentMenu && !menu.openSubMenu);
        }
        CLOSESUBMENUS(&menu);
    }
}

TEST_F(MenuTest, ChoosingARowClosesTheCascadeThenCallsBackOnceAndClearsTheFocus)
{
    MoveToRow(0);
    PressLeft();
    EXPECT_EQ(SCREEN.focus, &menu);
    EXPECT_EQ(ReleaseLeft(), 11);
    EXPECT_EQ(choice.count, 1);
    EXPECT_EQ(choice.id, 1u);
    EXPECT_EQ(choice.userValue, 0x1234u);
    EXPECT_EQ(choice.openMenusAtCall, 0);
    EXPECT_EQ(choice.focusAtCall, nullptr);
    EXPECT_EQ(SCREEN.focus, nullptr);
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(ReleaseLeft(), 0); // a second release chooses nothing
    EXPECT_EQ(choice.count, 1);

    // The next message hands the focus to the default and is dropped.
    KeyDown(VK_RETURN);
    EXPECT_EQ(SCREEN.focus, &ground);
}

TEST_F(MenuTest, ChoosingInASubMenuCallsTheSubMenusCallbackAndClosesEveryMenu)
{
    FocusMenu();
    OpenCascade();
    MoveCursorToClient(sub.x + 20, sub.y + 2 + 16 + 8); // "Sub B"
    PressLeft();
    EXPECT_EQ(SCREEN.focus, &sub);
    EXPECT_TRUE(CascadeOpen()); // the focus moved inside the cascade
    ReleaseLeft();
    EXPECT_EQ(choice.count, 1);
    EXPECT_EQ(choice.id, 2u);
    EXPECT_EQ(choice.userValue, 0x5678u); // the sub-menu's own callback and value
    EXPECT_EQ(choice.openMenusAtCall, 0);
    EXPECT_TRUE(CascadeClosed());
    EXPECT_EQ(SCREEN.focus, nullptr);
}

TEST_F(MenuTest, ReleasesThatChooseNothingLeaveTheMenuOpen)
{
    struct Case {
        const char* name;
        POINT at;
        bool press;
    };
    const Case cases[] = {
        {"disabled row", Row(2), true},           {"separator", Row(3), true},
        {"row with a sub-menu", Row(4), true},    {"disabled marked row", Row(5), true},
        {"the margin", POINT{101, 110}, true},    {"below the rows", POINT{130, 199}, true},
        {"no press on this menu", Row(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveCursorToClient(c.at.x, c.at.y);
        if (c.press)
            PressLeft();
        else
            SCREEN.focus = &menu; // the focus arrived without a press
        EXPECT_EQ(ReleaseLeft(), 0);
        EXPECT_EQ(choice.count, 0);
        EXPECT_TRUE(menu.visible);
        EXPECT_EQ(SCREEN.focus, &menu);
    }
}

TEST_F(MenuTest, MenuWithoutCallbackStillClosesOnAChoice)
{
    menu.callback = nullptr;
    MoveToRow(1);
    PressLeft();
    EXPECT_EQ(ReleaseLeft(), 0);
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(SCREEN.focus, nullptr);
}

TEST_F(MenuTest, FocusInsideTheCascadeKeepsItOpenAndAnywhereElseClosesItAll)
{
    FocusMenu();
    OpenCascade();
    ClickSubMenuMargin(); // from M to its open sub-menu
    EXPECT_EQ(SCREEN.focus, &sub);
    EXPECT_TRUE(CascadeOpen());

    MoveCursorToClient(130, 102); // from S back up to M
    PressLeft();
    EXPECT_EQ(SCREEN.focus, &menu);
    EXPECT_TRUE(CascadeOpen());

    MoveCursorToClient(500, 400); // the ground
    PressLeft();
    EXPECT_EQ(SCREEN.focus, &ground);
    EXPECT_TRUE(CascadeClosed());
}

TEST_F(MenuTest, SubMenuLosingTheFocusClosesItsParentsToo)
{
    OpenCascade();
    ClickSubMenuMargin();
    EXPECT_EQ(SCREEN.focus, &sub);
    MoveCursorToClient(500, 400);
    PressLeft();
    EXPECT_TRUE(CascadeClosed());
}

TEST_F(MenuTest, WindowFocusLossWhileTheMenuHoldsTheFocusClosesTheCascade)
{
    FocusMenu();
    OpenCascade();
    menu.pressed = 1;
    Send(WM_KILLFOCUS); // forwarded to the focus, which is still the menu itself
    EXPECT_TRUE(CascadeClosed());
    EXPECT_EQ(menu.pressed, 0);
}

TEST_F(MenuTest, SetFocusShowsTheMenuAndBringsItToTheFront)
{
    menu.visible = 0;
    ASSERT_NE(SCREEN.lastChild->control, &menu);
    EXPECT_EQ(SEND(&menu, WM_SETFOCUS, 0, 0), 0);
    EXPECT_TRUE(menu.visible);
    EXPECT_EQ(SCREEN.lastChild->control, &menu);
}

TEST_F(MenuTest, RowColoursFollowTheCursorTheButtonAndTheFlags)
{
    auto fill = [](int row) { return Pixel(103, 103 + 16 * row); };  // inside the row, left of the text
    auto frame = [](int row) { return Pixel(102, 102 + 16 * row); }; // the row's top-left corner

    MoveCursorToClient(400, 400); // nothing under the cursor
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(0), Stored(FACE_COLOR));
    EXPECT_EQ(fill(1), Stored(WHITE_COLOR)); // marked: white with a grey frame
    EXPECT_EQ(frame(1), Stored(DARK_EDGE));
    EXPECT_EQ(fill(5), Stored(WHITE_COLOR)); // disabled and marked
    EXPECT_EQ(frame(5), Stored(DARK_EDGE));
    EXPECT_TRUE(AnyPixel(RECT{104, 102, 182, 118}, BLACK_COLOR)); // enabled text
    EXPECT_TRUE(AnyPixel(RECT{104, 135, 182, 150}, DARK_EDGE));   // disabled text
    EXPECT_FALSE(AnyPixel(RECT{104, 134, 182, 150}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{104, 182, 182, 198}, BLACK_COLOR));
    EXPECT_TRUE(AnyPixel(RECT{168, 166, 182, 182}, BLACK_COLOR)); // the sub-menu mark at the right end

    MoveToRow(0);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(0), Stored(MENU_HIGHLIGHT));
    EXPECT_EQ(frame(0), Stored(DARK_EDGE));

    MoveToRow(1); // the marked row under the cursor takes the hover colours
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(1), Stored(MENU_HIGHLIGHT));
    EXPECT_EQ(fill(0), Stored(FACE_COLOR));

    MoveToRow(5); // disabled rows are never highlighted
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(5), Stored(WHITE_COLOR));
    MoveToRow(2);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(2), Stored(FACE_COLOR));

    MoveToRow(0); // while the button is held on the menu
    PressLeft();
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(0), Stored(MENU_SHADOW));
    MoveToRow(1);
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(fill(1), Stored(MENU_SHADOW));
}

TEST_F(MenuTest, FrameShadowAndSeparatorLine)
{
    MoveCursorToClient(400, 400);
    ASSERT_EQ(PaintFrame(), 0);
    // R = (100, 100, 184, 200); the frame runs through its corners.
    EXPECT_EQ(Pixel(100, 100), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(184, 200), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(101, 101), Stored(FACE_COLOR));
    // Two shadow lines right of and below the frame, each starting one step
    // further in; their end points are left out.
    struct Spot {
        int x, y;
        bool shadow;
    };
    const Spot spots[] = {
        {185, 101, true},  {185, 201, true}, {100, 201, false}, {101, 201, true},  {186, 102, true},  {186, 202, true},
        {101, 202, false}, {102, 202, true}, {185, 100, false}, {186, 101, false}, {187, 150, false}, {150, 203, false},
    };
    for (const Spot& s : spots) EXPECT_EQ(Pixel(s.x, s.y) == Stored(MENU_SHADOW), s.shadow) << s.x << "," << s.y;
    // The separator: one grey line through the row's centre, across the row.
    EXPECT_EQ(Pixel(102, 158), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(181, 158), Stored(DARK_EDGE));
    EXPECT_EQ(Pixel(150, 157), Stored(FACE_COLOR));
    EXPECT_EQ(Pixel(150, 159), Stored(FACE_COLOR));
}

TEST_F(MenuTest, HiddenMenuIsNotDrawnAndNotMoved)
{
    menu.visible = 0;
    menu.x = 620;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(menu.x, 620);
    EXPECT_FALSE(AnyPixel(RECT{0, 0, 640, 480}, FACE_COLOR));
}

namespace {

int preparedPaints = 0;

// Greys row 1 ("Open") at every other paint.
void GreyOpenEveryOtherPaint(MENU* menu)
{
    ++preparedPaints;
    MENUITEM* open = FINDITEM(menu, 1);
    open->flags = static_cast<uint8_t>(preparedPaints % 2 == 0 ? MI_DISABLED : 0);
}

} // namespace

TEST_F(MenuTest, ShortcutsStandAtTheRightEndAndTheOwnerPreparesTheRowsBeforeEachPaint)
{
    SETSHORTCUT(FINDITEM(&menu, 1), "Ctrl+O");
    SETSHORTCUT(FINDITEM(&menu, 3), "Ctrl+F");
    const SIZE label = MeasureText("Open");
    const SIZE shortcut = MeasureText("Ctrl+O");
    MoveCursorToClient(400, 400);
    ASSERT_EQ(PaintFrame(), 0);
    // Row 0 spans x [102, 182): the shortcut ends 3 pixels inside its right end.
    EXPECT_TRUE(AnyPixel(RECT{182 - 3 - shortcut.cx, 102, 182 - 3, 118}, BLACK_COLOR));
    EXPECT_FALSE(AnyPixel(RECT{105 + label.cx, 102, 182 - 3 - shortcut.cx, 118}, BLACK_COLOR)) << "a gap";
    EXPECT_FALSE(AnyPixel(RECT{182 - 3, 102, 182, 118}, BLACK_COLOR));
    // A disabled row's shortcut is grey like its label.
    EXPECT_TRUE(AnyPixel(RECT{182 - 3 - shortcut.cx, 134, 182 - 3, 150}, DARK_EDGE));
    EXPECT_FALSE(AnyPixel(RECT{104, 134, 182, 150}, BLACK_COLOR));

    preparedPaints = 0;
    menu.prepare = GreyOpenEveryOtherPaint;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(preparedPaints, 1);
    EXPECT_TRUE(AnyPixel(RECT{104, 102, 182, 118}, BLACK_COLOR));
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(preparedPaints, 2);
    EXPECT_FALSE(AnyPixel(RECT{104, 102, 182, 118}, BLACK_COLOR)) << "greyed before this paint";
    EXPECT_TRUE(AnyPixel(RECT{104, 102, 182, 118}, DARK_EDGE));
    MoveToRow(0);
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(choice.count, 0) << "a row greyed by its owner cannot be chosen";
    menu.visible = 0;
    ASSERT_EQ(PaintFrame(), 0);
    EXPECT_EQ(preparedPaints, 2) << "a closed menu is not prepared";
}
