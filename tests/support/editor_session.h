// editor_session.h -- what session tests of the composed editor share: its menu bar's layout,
// a script builder, a hilly level and screenshot comparisons
//
// API (namespace qmtest), for the editor at 640 x 480 (full screen, or "win" on the default desktop):
//   Item(item) the bar's item `item` (its index, left to right: "File" "Edit" "View" "Options"
//       "About") as the toolkit lays it out (tests/support/menu_layout.h): its box, its popup's frame
//       and rows. ItemCentre(item), RowPoint(item, row) (in the row's text), RowBackground(item,
//       row) (inside the row, left of its text) are points of those, in client coordinates.
//   EditorScript  one script line a call: Frames, Move, Press, Release, Key, Shot, Click,
//       OpenFromBar (press on a bar item, the popup opens under the held button, release),
//       Choose (click a row of the popup open under an item, by indices or by labels); Line(text) for anything else.
//       Start(menus) names the editor the script is for (its menus); the original one by default.
//   HillyLevel()  a level.dat of rolling hills and sea, the same every run.
//   IsColour(image, point, colour)  the pixel is the GDI colour as stored in RGB565.
//   PopupOpen(image, item)  the popup under `item` shows: its frame's corner and a row.
//   PopupRect(image, item)  the open popup's frame, found along its dark edges from the corner.
#pragma once

#include "tests/support/menu_layout.h"
#include "tests/support/session.h"

#include <string>

namespace qmtest {

enum BarItem { FILE_ITEM, EDIT_ITEM, VIEW_ITEM, OPTIONS_ITEM, ABOUT_ITEM };

const BarItemLayout& Item(int item, Menus menus = Menus::kOriginal);
POINT ItemCentre(int item, Menus menus = Menus::kOriginal);
POINT RowPoint(int item, int row, Menus menus = Menus::kOriginal);
POINT RowPoint(const std::string& item, const std::string& row, Menus menus = Menus::kOriginal); // by the labels
POINT RowBackground(int item, int row);
POINT RowBackground(const std::string& item, const std::string& row); // by the labels

class EditorScript {
public:
    EditorScript& Frames(int n) { return Line("frames " + std::to_string(n)); }
    EditorScript& Move(int x, int y) { return Line("move " + std::to_string(x) + " " + std::to_string(y)); }
    EditorScript& Move(POINT p) { return Move(p.x, p.y); }
    EditorScript& Press(const char* button = "left") { return Line(std::string("press ") + button); }
    EditorScript& Release(const char* button = "left") { return Line(std::string("release ") + button); }
    EditorScript& Key(const char* name)
    {
        return Line(std::string("keydown ") + name).Line(std::string("keyup ") + name);
    }
    EditorScript& Shot(const std::string& file) { return Line("screenshot " + file); }
    EditorScript& Click(POINT p) { return Move(p).Press().Frames(1).Release().Frames(1); }
    EditorScript& OpenFromBar(int item) { return Move(ItemCentre(item, menus_)).Press().Frames(2).Release().Frames(1); }
    EditorScript& Choose(int item, int row) { return Click(RowPoint(item, row, menus_)).Frames(1); }
    EditorScript& Choose(const std::string& item, const std::string& row)
    {
        return Click(RowPoint(item, row, menus_)).Frames(1);
    }
    // Start in the middle, away from the edge bands that move the camera;
    // `menus`: the editor the script is for.
    static EditorScript Start(Menus menus = Menus::kOriginal)
    {
        EditorScript script;
        script.menus_ = menus;
        return script.Move(320, 240).Frames(3);
    }
    EditorScript& Line(const std::string& line)
    {
        text_ += line + "\n";
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    Menus menus_ = Menus::kOriginal;
};

std::string HillyLevel();

bool IsColour(const Image& image, POINT p, COLORREF gdiColour);
bool PopupOpen(const Image& image, int item);
RECT PopupRect(const Image& image, int item);

} // namespace qmtest
