// editor_sessions_test.cpp -- the real editor driven as a user would, checked on its screenshots
//
// Each test runs the program on the headless host at 640 x 480 with a hilly
// level and a session script, then looks at the pixels that show the state:
// menu marks, popups, the brush window, the slider thumbs, the brush outline,
// the terrain's drawing mode. With QM_SCREENSHOT_DIR set, the screenshots the
// documentation shows are copied there (scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "controls/drawing.h"
#include "controls/palette.h"
#include "draw/display.h"
#include "shell/editor_menus.h"
#include "tests/support/display_fixture.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/editor_session.h"
#include "tests/support/reference.h"
#include "tests/support/session.h"

namespace {

using qmtest::ABOUT_ITEM;
using qmtest::BarItemRect;
using qmtest::CountColour;
using qmtest::CountDifferent;
using qmtest::EDIT_ITEM;
using qmtest::FILE_ITEM;
using qmtest::HillyLevel;
using qmtest::Image;
using qmtest::Item;
using qmtest::ItemCentre;
using qmtest::MenuRowRect;
using qmtest::OPTIONS_ITEM;
using qmtest::PopupFrameRect;
using qmtest::PopupOpen;
using qmtest::PopupRect;
using qmtest::RowBackground;
using qmtest::RowPoint;
using qmtest::Session;
using qmtest::Through565;
using qmtest::VIEW_ITEM;
using Script = qmtest::EditorScript;

Session RunEditor(const Script& script, const std::string& arguments = "")
{
    qmtest::SessionOptions options;
    options.files.push_back({"level.dat", HillyLevel()});
    Session s = qmtest::RunSession(arguments, script.Text(), options);
    EXPECT_FALSE(s.timedOut);
    EXPECT_EQ(s.exitCode, 0) << s.errors;
    return s;
}

Image Shot(const Session& s, const char* file)
{
    Image image = qmtest::ReadPng(s.Path(file));
    EXPECT_EQ(image.width, 640) << file;
    EXPECT_EQ(image.height, 480) << file;
    return image;
}

// Copies a screenshot into the documentation when asked to.
void Keep(const Session& s, const char* file, const char* docName)
{
    qmtest::KeepForDocs(s.Path(file), docName);
}

// ---------------------------------------------------------------- pixels

COLORREF Gdi(COLORREF c)
{
    return Through565(c);
}

bool Is(const Image& image, POINT p, COLORREF colour)
{
    return qmtest::IsColour(image, p, colour);
}

// Horizontal neighbours of different colour: dithering makes many.
int Roughness(const Image& image, RECT r)
{
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x + 1 < r.right; ++x)
            if (image.Pixel(x, y) != image.Pixel(x + 1, y)) ++count;
    return count;
}

using Box = qmtest::PixelBox;

// The brush outline: strongly red pixels.
Box RedPixels(const Image& image, RECT r)
{
    return qmtest::FindPixels(
        image, r, [](COLORREF c) { return GetRValue(c) >= 160 && GetGValue(c) <= 60 && GetBValue(c) <= 60; });
}

// A popup or the menu bar is GDI's opaque fills and monochrome text: its picture,
// cut out of the screenshot, equals its reference pixel for pixel.
::testing::AssertionResult MatchesReference(const Image& image, RECT part, const char* name)
{
    return qmtest::MatchesReference(qmtest::Crop(image, part),
                                    std::string("tests/e2e_editor/references/") + name + ".png",
                                    qmtest::Tolerance::Exact());
}

const RECT MENU_BAR = {0, 0, 640, 28}; // with its frame and shadow

// The clear colour 0x007CF0 as Direct3D stores it, rounded to (0, 31, 29), and read back.
const COLORREF SKY = RGB(0, 125, 239);
const RECT LOWER_HALF = {0, 250, 640, 460}; // the near terrain, clear of menus and status line

// The brush window with its top-left corner at (x, y).
void ExpectBrushWindowAt(const Image& image, int x, int y)
{
    EXPECT_TRUE(Is(image, {x, y}, LIGHT_EDGE)) << x << "," << y;
    EXPECT_TRUE(Is(image, {x + 75, y + 30}, DARK_EDGE));
    EXPECT_TRUE(Is(image, {x + 40, y + 65}, DARK_EDGE));
    EXPECT_TRUE(Is(image, {x + 2, y + 2}, DARK_EDGE)); // the caption bar
    EXPECT_TRUE(Is(image, {x + 60, y + 19}, DARK_EDGE));
    EXPECT_TRUE(Is(image, {x + 1, y + 22}, FACE_COLOR));
    // "Brush" in white on the caption bar: 76 pixels; more than 5 says the caption is written.
    EXPECT_GT(CountColour(image, RECT{x + 4, y + 3, x + 40, y + 19}, Gdi(WHITE_COLOR)), 5);
    EXPECT_TRUE(Is(image, {x + 63, y + 7}, LIGHT_EDGE)); // the close button
}

// The thumb of the slider at (left, top) stands at `offset` from its left edge.
bool ThumbAt(const Image& image, int left, int top, int offset)
{
    return Is(image, {left + offset + 1, top}, LIGHT_EDGE) && Is(image, {left + offset + 9, top + 3}, DARK_EDGE)
           && !Is(image, {left + offset, top + 2}, LIGHT_EDGE);
}

} // namespace

// ---------------------------------------------------------------- sessions

TEST(EditorSessions, ViewSwitchesBetweenMapMapWireframeAndWireframe)
{
    Script script = Script::Start();
    script.Shot("map.png").OpenFromBar(VIEW_ITEM).Shot("view-open.png");
    script.Choose("View", "Map Wireframe")
        .Frames(2)
        .Shot("mapwire.png")
        .OpenFromBar(VIEW_ITEM)
        .Shot("view-mapwire.png");
    script.Choose("View", "Wireframe")
        .Frames(2)
        .Shot("wireframe.png")
        .OpenFromBar(VIEW_ITEM)
        .Shot("view-wireframe.png");
    Session s = RunEditor(script);
    Keep(s, "view-open.png", "view-menu.png");
    Keep(s, "mapwire.png", "map-wireframe.png");
    Keep(s, "wireframe.png", "wireframe.png");

    struct Marks {
        const char* file;
        const char* marked;
    };
    const char* const modes[] = {"Map", "Map Wireframe", "Wireframe"};
    for (Marks m : {Marks{"view-open.png", "Map"}, Marks{"view-mapwire.png", "Map Wireframe"},
                    Marks{"view-wireframe.png", "Wireframe"}}) {
        SCOPED_TRACE(m.file);
        Image image = Shot(s, m.file);
        ASSERT_TRUE(PopupOpen(image, VIEW_ITEM));
        if (std::string(m.marked) == "Map") {
            EXPECT_TRUE(MatchesReference(image, PopupRect(image, VIEW_ITEM), "view-menu"));
        }
        for (const char* mode : modes)
            EXPECT_TRUE(
                Is(image, RowBackground("View", mode), std::string(mode) == m.marked ? WHITE_COLOR : FACE_COLOR))
                << mode;
        EXPECT_TRUE(Is(image, RowBackground("View", "Brush"), FACE_COLOR)); // "Brush" is never marked
    }

    Image map = Shot(s, "map.png"), mapwire = Shot(s, "mapwire.png"), wire = Shot(s, "wireframe.png");
    // The near terrain, in the clear colour's pixels: none where the ground is solid
    // (the sessions show 0 of 134 400 in both), most between the wireframe's lines
    // (122 700); the thresholds, a twentieth and a third, tell the modes apart with
    // room for other terrain. The edges of Map Wireframe change 11 700 of the map's
    // pixels; 500 says they are drawn.
    int area = (LOWER_HALF.right - LOWER_HALF.left) * (LOWER_HALF.bottom - LOWER_HALF.top);
    EXPECT_LT(CountColour(map, LOWER_HALF, SKY), area / 20);     // solid ground
    EXPECT_LT(CountColour(mapwire, LOWER_HALF, SKY), area / 20); // solid ground with edges
    EXPECT_GT(CountDifferent(map, mapwire, LOWER_HALF), 500);
    EXPECT_GT(CountColour(wire, LOWER_HALF, SKY), area / 3); // sky between the lines
    EXPECT_FALSE(PopupOpen(map, VIEW_ITEM));
    EXPECT_FALSE(PopupOpen(mapwire, VIEW_ITEM)); // the choice closed the popup
}

TEST(EditorSessions, BrushWindowShowsCentredDragsClosesAndComesBackCentred)
{
    Script script = Script::Start();
    script.OpenFromBar(VIEW_ITEM).Choose("View", "Brush").Frames(2).Shot("centred.png");
    script.Move(300, 215).Press().Frames(1).Move(400, 300).Frames(2).Shot("dragging.png");
    script.Release().Frames(2).Shot("dragged.png");
    script.Click({382 + 66, 292 + 10}).Frames(2).Shot("closed.png");
    script.OpenFromBar(VIEW_ITEM).Choose("View", "Brush").Frames(2).Shot("again.png");
    Session s = RunEditor(script);
    Keep(s, "dragging.png", "brush-window-drag.png");

    ExpectBrushWindowAt(Shot(s, "centred.png"), 282, 207);
    Image dragging = Shot(s, "dragging.png");
    ExpectBrushWindowAt(dragging, 282, 207); // the window waits for the release
    // The dotted outline, moved by the travel (100, 85), inverts alternate pixels
    // along its top edge, right of the window: 40 of those 76; a solid or missing
    // line would change all or none, more than 25 tells a drawn one.
    Image centred = Shot(s, "centred.png");
    EXPECT_GT(CountDifferent(centred, dragging, RECT{382, 292, 458, 293}), 25);
    ExpectBrushWindowAt(Shot(s, "dragged.png"), 382, 292);
    Image closed = Shot(s, "closed.png");
    // The caption bar there would be 72 x 18 pixels of the dark edge colour; the
    // terrain has none of that grey (0 here), 100 leaves room for other ground.
    EXPECT_LT(CountColour(closed, RECT{384, 294, 456, 312}, Gdi(DARK_EDGE)), 100); // no caption bar
    EXPECT_FALSE(Is(closed, {382, 292}, LIGHT_EDGE) && Is(closed, {384, 294}, DARK_EDGE));
    ExpectBrushWindowAt(Shot(s, "again.png"), 282, 207);
}

TEST(EditorSessions, SlidersSetBrushSizeAndStrengthByDragAndArrowKeys)
{
    // The window at (282, 207): the size slider at (287, 232), strength at (287, 252).
    Script script = Script::Start();
    script.OpenFromBar(VIEW_ITEM).Choose("View", "Brush").Move(320, 400).Frames(2).Shot("size2.png");
    script.Move(300, 239).Press().Frames(1).Move(287 + 58, 239).Frames(2).Release().Frames(1);
    script.Move(320, 400).Frames(2).Shot("size4.png");
    script.Key("Left").Key("Left").Frames(2).Shot("size2-again.png");
    script.Key("Left").Key("Left").Key("Left").Frames(2).Shot("size0.png");
    script.Move(300, 259).Press().Frames(1).Move(400, 259).Frames(1).Release().Frames(1).Shot("strength14.png");
    script.Key("Left").Frames(1).Shot("strength13.png");
    Session s = RunEditor(script);
    Keep(s, "size4.png", "brush-size.png");

    Image size2 = Shot(s, "size2.png"), size4 = Shot(s, "size4.png"), again = Shot(s, "size2-again.png");
    Image size0 = Shot(s, "size0.png");
    // Thumbs: (65 - 10) x value / maximum from the left edge.
    EXPECT_TRUE(ThumbAt(size2, 287, 232, 22));
    EXPECT_TRUE(ThumbAt(size2, 287, 252, 15)); // strength 5 shows as 4 of 14
    EXPECT_TRUE(ThumbAt(size4, 287, 232, 44));
    EXPECT_TRUE(ThumbAt(again, 287, 232, 22));
    EXPECT_TRUE(ThumbAt(size0, 287, 232, 0));
    EXPECT_TRUE(ThumbAt(Shot(s, "strength14.png"), 287, 252, 55));
    EXPECT_TRUE(ThumbAt(Shot(s, "strength13.png"), 287, 252, 51));

    // The red brush outline around the cursor grows with the size and comes back.
    RECT around = {200, 300, 440, 470};
    Box b2 = RedPixels(size2, around), b4 = RedPixels(size4, around), b0 = RedPixels(size0, around);
    ASSERT_FALSE(b2.Empty());
    ASSERT_FALSE(b4.Empty());
    ASSERT_FALSE(b0.Empty());
    EXPECT_GT(b4.Width(), b2.Width());
    EXPECT_GT(b4.Height(), b2.Height());
    EXPECT_LT(b0.Width(), b2.Width());
    EXPECT_EQ(RedPixels(again, around), b2);
}

TEST(EditorSessions, OptionsToggleWireBackAndDithering)
{
    Script script = Script::Start();
    script.OpenFromBar(VIEW_ITEM).Choose("View", "Map Wireframe").Frames(2).Shot("wireback-off.png");
    script.OpenFromBar(OPTIONS_ITEM).Choose("Options", "Wire Back").Frames(2).Shot("wireback-on.png");
    script.OpenFromBar(OPTIONS_ITEM).Shot("options-wireback.png");
    script.Choose("Options", "Wire Back").Frames(2).Shot("wireback-off-again.png");
    script.OpenFromBar(OPTIONS_ITEM).Choose("Options", "Dithering").Frames(2).Shot("dither-off.png");
    script.OpenFromBar(OPTIONS_ITEM).Shot("options-nodither.png");
    script.Choose("Options", "Dithering").Frames(2).Shot("dither-on.png");
    Session s = RunEditor(script);
    Keep(s, "options-wireback.png", "options-menu.png");

    Image off = Shot(s, "wireback-off.png"), on = Shot(s, "wireback-on.png");
    Image offAgain = Shot(s, "wireback-off-again.png");
    // Wires behind the hills show through: 1 400 pixels of the near terrain change; 50 says some do.
    EXPECT_GT(CountDifferent(off, on, LOWER_HALF), 50);
    EXPECT_EQ(CountDifferent(off, offAgain, LOWER_HALF), 0);

    Image marks = Shot(s, "options-wireback.png");
    ASSERT_TRUE(PopupOpen(marks, OPTIONS_ITEM));
    EXPECT_TRUE(MatchesReference(marks, PopupRect(marks, OPTIONS_ITEM), "options-menu"));
    EXPECT_TRUE(Is(marks, RowBackground("Options", "Wire Back"), WHITE_COLOR)); // Wire Back
    EXPECT_TRUE(Is(marks, RowBackground("Options", "Dithering"), WHITE_COLOR)); // Dithering
    Image noDitherMarks = Shot(s, "options-nodither.png");
    ASSERT_TRUE(PopupOpen(noDitherMarks, OPTIONS_ITEM));
    EXPECT_TRUE(Is(noDitherMarks, RowBackground("Options", "Wire Back"), FACE_COLOR));
    EXPECT_TRUE(Is(noDitherMarks, RowBackground("Options", "Dithering"), FACE_COLOR));

    Image ditherOff = Shot(s, "dither-off.png"), ditherOn = Shot(s, "dither-on.png");
    EXPECT_LT(Roughness(ditherOff, LOWER_HALF) * 2, Roughness(ditherOn, LOWER_HALF));
    EXPECT_EQ(CountDifferent(ditherOn, offAgain, LOWER_HALF), 0);
}

TEST(EditorSessions, AboutRowsCannotBeChosenAndFileNeverOpens)
{
    Script script = Script::Start();
    script.OpenFromBar(ABOUT_ITEM).Shot("about.png");
    script.Choose("About", "Quenmoor World Editor")
        .Choose("About", "")
        .Choose("About", "Brimwell")
        .Shot("about-clicked.png");
    script.OpenFromBar(FILE_ITEM).Frames(1).Shot("file.png");
    script.Move(ItemCentre(EDIT_ITEM)).Press().Frames(2).Move(ItemCentre(FILE_ITEM)).Frames(2).Shot("run-to-file.png");
    script.Release().Frames(1);
    Session s = RunEditor(script);
    Keep(s, "about.png", "about-menu.png");

    const RECT frame = PopupFrameRect("About");
    const RECT firstRow = MenuRowRect("About", "Quenmoor World Editor");
    const RECT contact = MenuRowRect("About", ABOUT_CONTACT);
    Image about = Shot(s, "about.png"), clicked = Shot(s, "about-clicked.png");
    ASSERT_TRUE(Is(about, {frame.left, frame.top}, DARK_EDGE));
    EXPECT_TRUE(MatchesReference(about, PopupRect(about, ABOUT_ITEM), "about-menu"));
    EXPECT_TRUE(MatchesReference(about, MENU_BAR, "menu-bar-about-held"));
    EXPECT_TRUE(Is(about, {frame.right, frame.bottom}, DARK_EDGE)); // the outer corner, 154 x 148 on
    EXPECT_GT(CountColour(about, contact, Gdi(DARK_EDGE)), 20);     // grey text: 310 pixels of it
    EXPECT_EQ(CountColour(about, RECT{firstRow.left, firstRow.top, contact.right, contact.bottom}, Gdi(BLACK_COLOR)),
              0);
    // Still open and unchanged, its shadow too.
    EXPECT_EQ(CountDifferent(about, clicked, RECT{frame.left, frame.top, frame.right + 3, frame.bottom + 3}), 0);

    const RECT fileBox = BarItemRect("File"), editBox = BarItemRect("Edit");
    const RECT noPopup = {fileBox.left, fileBox.bottom + 3, editBox.left, fileBox.bottom + 20};
    Image file = Shot(s, "file.png");
    EXPECT_EQ(CountColour(file, RECT{fileBox.left, noPopup.top, PopupFrameRect("File").right, noPopup.bottom},
                          Gdi(FACE_COLOR)),
              0);
    EXPECT_FALSE(Is(file, {frame.left, frame.top}, DARK_EDGE)
                 && Is(file, {firstRow.left + 1, firstRow.top + 1}, FACE_COLOR)); // About closed
    EXPECT_TRUE(Is(file, {fileBox.left + 1, fileBox.top + 1}, FACE_COLOR));       // the grey item is never highlighted
    EXPECT_GT(CountColour(file, fileBox, Gdi(DARK_EDGE)), 5);                     // grey "File": 47

    Image run = Shot(s, "run-to-file.png");
    EXPECT_TRUE(PopupOpen(run, EDIT_ITEM)); // the held button on File opens nothing
    EXPECT_EQ(CountColour(run, noPopup, Gdi(FACE_COLOR)), 0);
}

TEST(EditorSessions, HoldingTheButtonAndRunningAlongTheBarSwitchesPopups)
{
    Script script = Script::Start();
    const char* shots[] = {"run-edit.png", "run-view.png", "run-options.png", "run-about.png"};
    script.Move(ItemCentre(EDIT_ITEM)).Press().Frames(2).Shot(shots[0]);
    for (int item = VIEW_ITEM; item <= ABOUT_ITEM; ++item)
        script.Move(ItemCentre(item)).Frames(2).Shot(shots[item - 1]);
    script.Release().Frames(2).Shot("run-released.png");
    Session s = RunEditor(script);
    Keep(s, "run-view.png", "menu-bar-run.png");

    for (int held = EDIT_ITEM; held <= ABOUT_ITEM; ++held) {
        SCOPED_TRACE(shots[held - 1]);
        Image image = Shot(s, shots[held - 1]);
        EXPECT_TRUE(PopupOpen(image, held));
        EXPECT_TRUE(Is(image, {Item(held).box.left + 1, Item(held).box.top + 1}, MENU_SHADOW)); // the held item
        for (int other = EDIT_ITEM; other < held; ++other) {
            // The left part of an earlier popup that no later popup covers.
            RECT strip = {Item(other).box.left + 1, 60, Item(other + 1).box.left, 61};
            EXPECT_EQ(CountColour(image, strip, Gdi(FACE_COLOR)), 0) << other;
        }
    }
    Image released = Shot(s, "run-released.png");
    EXPECT_TRUE(PopupOpen(released, ABOUT_ITEM)); // the last popup stays after the release
    EXPECT_TRUE(Is(released, {Item(ABOUT_ITEM).box.left + 1, Item(ABOUT_ITEM).box.top + 1}, MENU_HIGHLIGHT));
}

TEST(EditorSessions, ChoosingLandscapeInEditClosesTheMenuAndChangesNothing)
{
    // The cursor stays over the sky, so that no brush outline differs between the shots.
    Script script = Script::Start();
    script.Move(ItemCentre(EDIT_ITEM)).Frames(1).Shot("before.png").OpenFromBar(EDIT_ITEM).Shot("edit-open.png");
    script.Choose("Edit", "Landscape").Frames(2).Shot("after.png").OpenFromBar(EDIT_ITEM).Shot("edit-again.png");
    Session s = RunEditor(script);

    for (const char* file : {"edit-open.png", "edit-again.png"}) {
        Image image = Shot(s, file);
        ASSERT_TRUE(PopupOpen(image, EDIT_ITEM)) << file;
        EXPECT_TRUE(Is(image, RowBackground("Edit", "Landscape"), WHITE_COLOR)) << file; // still marked
    }
    Image before = Shot(s, "before.png"), after = Shot(s, "after.png");
    EXPECT_FALSE(PopupOpen(after, EDIT_ITEM));
    EXPECT_EQ(CountDifferent(before, after, LOWER_HALF), 0);
}

TEST(EditorSessions, BarSpansTheWideDisplay)
{
    Session s = RunEditor(Script().Move(500, 400).Frames(3).Shot("wide.png"), "1024x768");
    Image image = qmtest::ReadPng(s.Path("wide.png"));
    ASSERT_EQ(image.width, 1024);
    EXPECT_TRUE(Is(image, {1019, 16}, DARK_EDGE)); // 5 + 1014: the bar's right frame
    EXPECT_TRUE(Is(image, {1018, 16}, FACE_COLOR));
    EXPECT_TRUE(Is(image, {1020, 16}, MENU_SHADOW)); // its shadow
}
