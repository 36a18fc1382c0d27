// tools_sessions_test.cpp -- the Tools keyword in sessions of the real editor: the Overview moves the camera,
// Edit > Undo and Redo, a stroke at three frame rates, the pictures of docs/tools.md, strokes recovered after a kill
//
// Every session runs at 640 x 480 in a window on the headless host. Heights are
// read back from level.dat after a Ctrl+S (the Save keyword).
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/palette.h"
#include "tests/support/doc_screenshots.h"
#include "tests/support/editor_session.h"
#include "tests/support/save_script.h"
#include "tests/support/session.h"
#include "tools_layout.h"

namespace {

using namespace toolstest;
using qmtest::EditorScript;

// Every session here starts the editor with Tools (and some with Save): its menus.
constexpr qmtest::Menus kMenus = qmtest::Menus::kSaveAndTools;
using qmtest::Image;
using qmtest::Session;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Session RunEditor(const std::string& arguments, const EditorScript& script, const std::string& level)
{
    qmtest::SessionOptions options;
    options.files.push_back({"level.dat", level});
    Session s = qmtest::RunSession(arguments, script.Text(), options);
    EXPECT_FALSE(s.timedOut);
    EXPECT_EQ(s.exitCode, 0) << qmtest::Summary(s);
    return s;
}

Image Shot(const Session& s, const char* file)
{
    Image image = qmtest::ReadPng(s.Path(file));
    EXPECT_EQ(image.width, 640) << file << "\n" << qmtest::Summary(s);
    return image;
}

// Ctrl+S: keys by virtual-key code (17 Ctrl).
EditorScript& Save(EditorScript& script)
{
    return script.Line("keydown 17").Line("keydown 83").Line("keyup 83").Line("keyup 17").Frames(2);
}

EditorScript& OpenOverview(EditorScript& script)
{
    return script.OpenFromBar(qmtest::VIEW_ITEM).Choose("View", "Overview").Frames(1);
}
EditorScript& OpenBrushWindow(EditorScript& script)
{
    return script.OpenFromBar(qmtest::VIEW_ITEM).Choose("View", "Brush").Frames(1);
}
// Slider k of the Brush window to `value`: a click on it, or for the maximum
// a drag past its right end.
EditorScript& SetSlider(EditorScript& script, int k, int value, int maximum)
{
    if (value < maximum) return script.Click(SliderAt(k, value, maximum));
    const POINT on = SliderAt(k, maximum - 1, maximum);
    return script.Move(on).Press().Frames(1).Move(on.x + 30, on.y).Frames(1).Release().Frames(1);
}
// Sets the Brush window's tool, shape, size, strength and falloff, then closes it.
EditorScript& ChooseBrush(EditorScript& script, int tool, int shape, int size, int strength, int falloff)
{
    OpenBrushWindow(script);
    script.Click(ToolButton(tool)).Click(ShapeButton(shape));
    SetSlider(script, 0, size, 16);
    SetSlider(script, 1, strength - 1, 14);
    SetSlider(script, 2, falloff, 10);
    return script.Click(BrushCloseButton()).Frames(1);
}
EditorScript& Stroke(EditorScript& script, POINT at, int frames, const char* button = "left")
{
    return script.Move(at).Frames(2).Press(button).Frames(frames).Release(button).Frames(2);
}

int GdiColourIn(const Image& image, RECT r, COLORREF colour)
{
    return qmtest::CountColour(image, r, qmtest::Through565(colour));
}

// The level shifted so that cell (row, column) of `heights` comes to (0, 0).
std::vector<uint16_t> Shifted(const std::vector<uint16_t>& heights, int row, int column)
{
    std::vector<uint16_t> out(MAP * MAP);
    for (int r = 0; r < MAP; ++r)
        for (int c = 0; c < MAP; ++c) out[r * MAP + c] = heights[((r + row) % MAP) * MAP + (c + column) % MAP];
    return out;
}

TEST(ToolsSessions, AClickOnTheOverviewMovesTheCameraToThatCellAndItsPictureIsTheHeightMap)
{
    const std::vector<uint16_t> heights = IslandHeights();
    // The click goes to the highest cell; the camera is to stand 17 cells
    // before it on both axes, with the view's centre on it.
    const int top = static_cast<int>(std::max_element(heights.begin(), heights.end()) - heights.begin());
    const int row = top / MAP, column = top % MAP;
    const int cameraRow = (row - 17 + MAP) % MAP, cameraColumn = (column - 17 + MAP) % MAP;
    EditorScript script = EditorScript::Start(kMenus);
    OpenOverview(script).Move(CellPixel(100, 100)).Frames(2).Shot("before.png");
    script.Click(CellPixel(row, column)).Frames(2).Shot("after.png");
    Session s = RunEditor("win tools", script, LevelBytes(heights));
    const Image before = Shot(s, "before.png"), after = Shot(s, "after.png");

    for (const Image* image : {&before, &after}) {
        const OverviewCheck check = CheckOverview(*image, heights);
        EXPECT_EQ(check.wrong, 0) << "every cell in its colour";
        EXPECT_GT(check.overlay, 100);
        EXPECT_LT(check.overlay, 200) << "besides the patch's outline and the camera";
    }
    // The patch's outline: before, from the start at cells 0..35; after, from the camera's cell.
    for (int k = 0; k < 36; k += 7) {
        EXPECT_TRUE(IsOverlay(before.Pixel(CellPixel(0, k).x, CellPixel(0, k).y))) << k;
        const POINT edge = CellPixel(cameraRow, (cameraColumn + k) % MAP);
        const POINT side = CellPixel((cameraRow + k) % MAP, (cameraColumn + 35) % MAP);
        EXPECT_TRUE(IsOverlay(after.Pixel(edge.x, edge.y))) << k;
        EXPECT_TRUE(IsOverlay(after.Pixel(side.x, side.y))) << k;
    }

    // The camera stands where it would stand at the start on the same level
    // moved by that cell: the terrain of the two sessions is the same picture.
    EditorScript plain = EditorScript::Start(kMenus);
    plain.Move(CellPixel(row, column)).Frames(3).Shot("moved.png");
    Session m = RunEditor("win tools", plain, LevelBytes(Shifted(heights, cameraRow, cameraColumn)));
    const Image moved = Shot(m, "moved.png");
    const RECT terrain = {0, 30, OVERVIEW_X - 2, 460};
    EXPECT_EQ(qmtest::CountDifferent(after, moved, terrain), 0);
    EXPECT_GT(qmtest::CountDifferent(before, after, terrain), 20000) << "and it is another view than before";
    qmtest::KeepForDocs(s.Path("after.png"), "tools-overview.png");
}

TEST(ToolsSessions, EditUndoAndRedoAreGreyUntilThereIsSomethingToUndoOrRedo)
{
    const std::string level = LevelBytes(IslandHeights());
    // Edit's rows: 0 Landscape, 1 separator, 2 Undo, 3 Redo; its popup opens under "Edit".
    auto row = [](int r) {
        const POINT p = qmtest::RowPoint(qmtest::EDIT_ITEM, r, kMenus);
        return RECT{p.x - 18, p.y - 7, p.x + 60, p.y + 7};
    };
    const POINT away = {560, 400};
    EditorScript script = EditorScript::Start(kMenus);
    script.OpenFromBar(qmtest::EDIT_ITEM).Frames(1).Shot("fresh.png").Click(away);
    Stroke(script, {300, 300}, 10);
    script.OpenFromBar(qmtest::EDIT_ITEM).Frames(1).Shot("stroke.png").Choose("Edit", "Undo").Frames(2);
    script.OpenFromBar(qmtest::EDIT_ITEM).Frames(1).Shot("undone.png");
    script.Click(away);
    script.OpenFromBar(qmtest::EDIT_ITEM).Choose("Edit", "Redo").Frames(2);
    script.OpenFromBar(qmtest::EDIT_ITEM).Frames(1).Shot("redone.png").Click(away);
    Save(script);
    Session s = RunEditor("win tools save", script, level);

    const struct {
        const char* shot;
        bool undo, redo; // black (can be chosen) or grey
    } cases[] = {
        {"fresh.png", false, false},
        {"stroke.png", true, false},
        {"undone.png", false, true},
        {"redone.png", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const Image image = Shot(s, c.shot);
        ASSERT_TRUE(qmtest::PopupOpen(image, qmtest::EDIT_ITEM));
        for (int r : {2, 3}) {
            const bool enabled = r == 2 ? c.undo : c.redo;
            // Label and shortcut: some 60 pixels of text, black or grey.
            EXPECT_GT(GdiColourIn(image, row(r), enabled ? BLACK_COLOR : DARK_EDGE), 30) << "row " << r;
            EXPECT_EQ(GdiColourIn(image, row(r), enabled ? DARK_EDGE : BLACK_COLOR), 0) << "row " << r;
        }
    }
    // Undo gave back the level exactly, Redo the stroke.
    const std::string saved = ReadAll(s.Path("level.dat"));
    EditorScript once = EditorScript::Start(kMenus);
    Stroke(once, {300, 300}, 10);
    Save(once);
    Session stroke = RunEditor("win tools save", once, level);
    EXPECT_TRUE(saved == ReadAll(stroke.Path("level.dat")));
    EXPECT_NE(saved, level);
}

TEST(ToolsSessions, AStrokeComesOutTheSameAtThirtySixtyAndAThousandFramesASecond)
{
    const std::string level = LevelBytes(IslandHeights());
    std::vector<std::string> results;
    for (int frameMs : {32, 16, 1}) {
        SCOPED_TRACE(frameMs);
        EditorScript script = EditorScript::Start(kMenus);
        ChooseBrush(script, 0, 1, 10, 9, 6); // Raise, Round, 11 cells, strength 9, falloff 60 %
        script.Line("step " + std::to_string(frameMs));
        Stroke(script, {300, 320}, 960 / frameMs + 1); // 960 ms after the stroke's first frame
        script.Line("step 16");
        Save(script);
        Session s = RunEditor("win tools save", script, level);
        results.push_back(ReadAll(s.Path("level.dat")));
    }
    ASSERT_EQ(results[0].size(), level.size());
    EXPECT_NE(results[1], level);
    EXPECT_TRUE(results[0] == results[1]) << "30 and 60 frames a second";
    EXPECT_TRUE(results[2] == results[1]) << "1000 and 60 frames a second";

    // Without the keyword the brush steps once a frame, as it always did.
    std::vector<uint16_t> perFrame[2];
    for (int k = 0; k < 2; ++k) {
        EditorScript script = EditorScript::Start(kMenus);
        script.Line(k == 0 ? "step 16" : "step 32");
        Stroke(script, {300, 320}, 20);
        Save(script);
        perFrame[k] = Heights(ReadAll(RunEditor("win save", script, level).Path("level.dat")));
    }
    EXPECT_TRUE(perFrame[0] == perFrame[1]) << "twenty frames, twenty steps, whatever their length";
}

// The pictures of docs/tools.md: each brush's result on bands of land and
// water, the Brush window, the raised eye.
TEST(ToolsSessions, PicturesOfEachBrushForTheDocs)
{
    const std::vector<uint16_t> striped = StripedHeights();
    const std::string level = LevelBytes(striped);
    const POINT at = {320, 250};
    const struct {
        const char* doc;
        int tool, shape, size, strength, falloff;
        const char* button;
        int frames;
    } brushes[] = {
        {"tools-raise-round.png", 0, 1, 12, 6, 10, "left", 60}, // a soft round hill
        {"tools-raise-square.png", 0, 0, 8, 6, 0, "left", 30},  // the original: levelled, then a block
        {"tools-lower-round.png", 0, 1, 10, 8, 5, "right", 40}, // a round hollow down to the water
        {"tools-smooth.png", 1, 1, 14, 14, 3, "left", 90},      // bands of land and water made one slope
        {"tools-flatten.png", 2, 0, 12, 10, 2, "left", 90},     // a terrace at the height under the pick
    };
    std::vector<Image> results;
    Image unedited;
    for (const auto& b : brushes) {
        SCOPED_TRACE(b.doc);
        // From the highest eye, which shows the whole footprint, with the mesh
        // drawn over the ground (View > Map Wireframe), which shows its shape.
        EditorScript script = EditorScript::Start(kMenus);
        script.Line("keydown 33").Frames(80).Line("keyup 33");
        script.OpenFromBar(qmtest::VIEW_ITEM).Choose("View", "Map Wireframe");
        script.Move(at).Frames(2).Shot("before.png");
        ChooseBrush(script, b.tool, b.shape, b.size, b.strength, b.falloff);
        Stroke(script, at, b.frames, b.button).Move(at).Frames(2).Shot("after.png");
        Save(script);
        Session s = RunEditor("win tools save", script, level);
        const Image after = Shot(s, "after.png");
        unedited = Shot(s, "before.png");
        EXPECT_GT(qmtest::CountDifferent(unedited, after, RECT{0, 30, 640, 460}), 2000) << "the ground changed";
        const std::vector<uint16_t> edited = Heights(ReadAll(s.Path("level.dat")));
        int changed = 0;
        for (int i = 0; i < MAP * MAP; ++i) changed += edited[i] != striped[i];
        // About the footprint's cells (the pick may move a little as the ground
        // comes up under the cursor), at least a quarter of them (lowering
        // leaves the water as it is).
        EXPECT_LE(changed, (b.size + 5) * (b.size + 5));
        EXPECT_GT(changed, (b.size + 1) * (b.size + 1) / 4);
        qmtest::KeepForDocs(s.Path("after.png"), b.doc);
    }
    qmtest::KeepForDocs(unedited, "tools-unedited.png");

    // The Brush window and the view from the highest eye.
    EditorScript window = EditorScript::Start(kMenus);
    OpenBrushWindow(window).Click(ToolButton(1)).Click(ShapeButton(1)).Click(SliderAt(2, 5, 10)).Move(500, 420);
    window.Frames(2).Shot("window.png").Click(BrushCloseButton()).Move(at).Frames(2).Shot("low.png");
    window.Line("keydown 33").Frames(80).Line("keyup 33").Frames(2).Shot("high.png");
    Session w = RunEditor("win tools", window, level);
    const Image brushWindow = Shot(w, "window.png");
    // Its three labels hold text.
    for (int k = 0; k < 3; ++k) EXPECT_GT(GdiColourIn(brushWindow, SliderLabel(k), BLACK_COLOR), 30) << k;
    EXPECT_GT(qmtest::CountDifferent(Shot(w, "low.png"), Shot(w, "high.png"), RECT{0, 30, 640, 460}), 50000);
    qmtest::KeepForDocs(w.Path("window.png"), "tools-brush-window.png");
    qmtest::KeepForDocs(w.Path("high.png"), "tools-eye-raised.png");
}

// A Smooth stroke and a Flatten stroke, each one edit of the journal: killed
// once both are in it, the editor started again gives them back, exactly,
// and as two steps of undo.
TEST(ToolsSessions, SmoothAndFlattenStrokesAreJournalledAndComeBackAfterAKill)
{
    const std::string level = LevelBytes(IslandHeights());
    const std::string journal = ".level.dat.journal";
    EditorScript smooth = EditorScript::Start(kMenus);
    ChooseBrush(smooth, 1, 1, 12, 15, 3); // Smooth, Round, 13 cells, full strength, falloff 30 %
    Stroke(smooth, {300, 320}, 40);
    EditorScript both = smooth;
    ChooseBrush(both, 2, 0, 8, 12, 0); // Flatten, Square, 9 cells
    Stroke(both, {340, 280}, 40);

    // What saves right after the strokes write.
    std::string saved[2];
    for (int k = 0; k < 2; ++k) {
        EditorScript script = k == 0 ? smooth : both;
        saved[k] = ReadAll(RunEditor("win save tools", Save(script), level).Path("level.dat"));
    }
    ASSERT_NE(saved[0], level);
    ASSERT_NE(saved[1], saved[0]);

    // Killed (SIGKILL) long after both strokes are in the journal, and never saved.
    qmtest::SessionOptions options;
    options.files.push_back({"level.dat", level});
    options.killWhen = [&](const std::string& dir) {
        return qmtest::JournalRecords(ReadAll(dir + "/" + journal)) >= 2;
    };
    EditorScript killed = both;
    killed.Frames(100000);
    Session s = qmtest::RunSession("win save tools", killed.Text(), options);
    ASSERT_TRUE(s.killed) << qmtest::Summary(s);
    ASSERT_EQ(ReadAll(s.Path("level.dat")), level);
    const std::string records = ReadAll(s.Path(journal));
    EXPECT_EQ(qmtest::JournalRecords(records), 2u) << "one record a stroke";

    // Started again: Yes to the offer, then a save; or one undo first.
    const struct {
        const char* what;
        bool undo;
        const std::string& expected;
    } cases[] = {{"recovered", false, saved[1]}, {"recovered, one undo", true, saved[0]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScript again = EditorScript().Line("answer yes").Frames(3);
        if (c.undo) again.Line("keydown 17").Line("keydown 90").Line("keyup 90").Line("keyup 17").Frames(2);
        Save(again);
        qmtest::SessionOptions restart;
        restart.files.push_back({"level.dat", level});
        restart.files.push_back({journal, records});
        Session r = qmtest::RunSession("win save tools", again.Text(), restart);
        EXPECT_EQ(r.exitCode, 0) << qmtest::Summary(r);
        EXPECT_NE(r.errors.find("\"Recover 2 unsaved edits from the last session?\" -> Yes"), std::string::npos)
            << r.errors;
        EXPECT_TRUE(ReadAll(r.Path("level.dat")) == c.expected) << "the same heights as the session that saved";
    }
}

} // namespace
