// input_soak_test.cpp -- a seeded random-input soak of the real editor: focus changes, menu
// clicks, presses released elsewhere, keys released over other controls, lost surfaces,
// minimise and restore, the wheel and moves, inside the window and outside it
//
// The script is cut into strokes. Each stroke plays random input, then lets go
// of every button and key it still holds (at a random place, often over
// another control or outside the window), brings the window back (restored,
// focused) and rests the cursor on the terrain: two screenshots 4 frames apart
// must then be the same, since a key or button still thought held moves the
// camera or changes the ground. After the strokes a held press must change
// the picture, so that stillness is not deafness. The session must also end with exit code 0,
// "Log OK" and level.dat untouched.
//
// QM_SOAK_STROKES sets how many strokes (default 24, a few seconds; the
// strokes are split into sessions of at most 40), QM_SOAK_SEED the seed
// (default 14). A failure names the seed, the session and the stroke, and
// keeps that session's directory with its script and screenshots.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/display_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/session.h"

namespace {

using qmtest::ItemCentre;
using qmtest::RowPoint;

constexpr int kStrokesPerSession = 40;

// A small generator whose sequence is the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state_ >> 33);
    }
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    uint64_t state_;
};

const char* const kButtons[] = {"left", "right", "middle"};
const char* const kKeys[] = {"Left", "Up", "Right", "Down", "Return", "Space", "65", "16"};

// Writes one session's script and remembers what a stroke holds.
class SoakScript {
public:
    SoakScript(Random& random, bool windowed) : r_(random), windowed_(windowed) {}

    void Stroke(int index)
    {
        const int actions = r_.Between(3, 14);
        for (int i = 0; i < actions; ++i) Action();
        // Let go of everything, wherever the cursor happens to be.
        for (int b = 0; b < 3; ++b)
            if (held_[b]) {
                if (r_.OneIn(2)) Move(Somewhere());
                Line(std::string("release ") + kButtons[b]);
                held_[b] = false;
            }
        for (std::string& key : keys_) {
            if (r_.OneIn(2)) Move(Somewhere());
            Line("keyup " + key);
        }
        keys_.clear();
        Line("restore");
        Line("focus");
        // Rest on the terrain, away from the edge bands and the menus.
        Move(POINT{r_.Between(40, 600), r_.Between(300, 440)});
        Line("frames 3");
        Line("screenshot " + ShotName(index, 'a'));
        Line("frames 4");
        Line("screenshot " + ShotName(index, 'b'));
    }

    // The control after the last stroke: on two spots of the terrain (the
    // brush window, wherever the strokes dragged it, covers one at most) a
    // press, which may only close a menu the strokes left open, then, half a
    // second later so that it is no double click, a press held on the same
    // spot, with a screenshot before it ("controlNa.png") and while it is
    // held ("controlNb.png"). The ground must rise: an editor that ignored
    // every press, or a picture that no longer changed, would pass the strokes.
    void Control()
    {
        const POINT spots[] = {{320, 360}, {100, 420}};
        for (int n = 0; n < 2; ++n) {
            Move(spots[n]);
            Line("press left");
            Line("frames 1");
            Line("release left");
            Line("frames 32");
            Line("screenshot " + ControlShot(n, 'a'));
            Line("press left");
            Line("frames 8");
            Line("screenshot " + ControlShot(n, 'b'));
            Line("release left");
            Line("frames 1");
        }
    }
    static std::string ControlShot(int n, char which) { return "control" + std::to_string(n) + which + ".png"; }

    static std::string ShotName(int stroke, char which) { return "stroke" + std::to_string(stroke) + which + ".png"; }
    const std::string& Text() const { return text_; }

private:
    void Line(const std::string& line) { text_ += line + "\n"; }
    void Move(POINT p) { Line("move " + std::to_string(p.x) + " " + std::to_string(p.y)); }

    // Where things happen: the bar's items, the rows of its popups, the brush
    // window where it opens (caption, close button, sliders), the terrain,
    // the edge bands and, in a window, outside it.
    POINT Somewhere()
    {
        switch (r_.Below(9)) {
        case 0:
        case 1: return ItemCentre(r_.Between(0, 4));
        case 2: {
            const int item = r_.Between(1, 4), row = r_.Between(0, 5);
            return RowPoint(item, row % (int)qmtest::Item(item).rows.size());
        }
        case 3: return POINT{r_.Between(284, 354), r_.Between(209, 226)};    // caption and close button
        case 4: return POINT{r_.Between(280, 360), r_.OneIn(2) ? 239 : 259}; // the sliders and around
        case 5: return POINT{r_.OneIn(2) ? r_.Between(0, 6) : r_.Between(634, 640), r_.Between(0, 480)};
        case 6:
            if (windowed_) return POINT{r_.OneIn(2) ? r_.Between(-60, -1) : r_.Between(641, 700), r_.Between(-40, 520)};
            [[fallthrough]];
        default: return POINT{r_.Between(10, 630), r_.Between(30, 470)};
        }
    }

    void Action()
    {
        switch (r_.Below(16)) {
        case 0:
        case 1:
        case 2: Move(Somewhere()); break;
        case 3:
        case 4:
        case 5: {
            const int b = r_.OneIn(4) ? r_.Between(1, 2) : 0;
            Line(std::string(held_[b] ? "release " : "press ") + kButtons[b]);
            held_[b] = !held_[b];
            break;
        }
        case 6:
        case 7: {
            const std::string key = kKeys[r_.Below(8)];
            auto it = std::find(keys_.begin(), keys_.end(), key);
            if (it == keys_.end()) {
                Line("keydown " + key);
                keys_.push_back(key);
            } else {
                Line("keyup " + key);
                keys_.erase(it);
            }
            break;
        }
        case 8: Line("wheel " + std::to_string(r_.OneIn(2) ? r_.Between(1, 3) : -r_.Between(1, 3))); break;
        case 9: Line(r_.OneIn(2) ? "blur" : "focus"); break;
        case 10: Line(r_.OneIn(3) ? "minimize" : "restore"); break;
        case 11:
            if (r_.OneIn(3)) Line("lose");
            break;
        default: Line("frames " + std::to_string(r_.Between(0, 4))); break;
        }
    }

    Random& r_;
    bool windowed_;
    bool held_[3] = {false, false, false};
    std::vector<std::string> keys_;
    std::string text_;
};

int Setting(const char* name, int fallback)
{
    const char* value = getenv(name);
    return value && *value ? atoi(value) : fallback;
}

} // namespace

TEST(InputSoak, NothingStaysHeldOnceEverythingIsReleased)
{
    const int strokes = std::max(1, Setting("QM_SOAK_STROKES", 24));
    const int seed = Setting("QM_SOAK_SEED", 14);
    const std::string level = qmtest::HillyLevel();
    const RECT aboveStatus = {0, 0, 640, 460};
    printf("soak: seed %d, %d strokes\n", seed, strokes);

    for (int session = 0, done = 0; done < strokes; ++session) {
        const int count = std::min(kStrokesPerSession, strokes - done);
        Random random((uint64_t)seed * 1000003u + (uint64_t)session);
        // Alternately in a window (moves and releases outside it) and full screen.
        const bool windowed = session % 2 == 0;
        SoakScript script(random, windowed);
        for (int i = 0; i < count; ++i) script.Stroke(i);
        script.Control();
        done += count;

        qmtest::SessionOptions options;
        options.files.push_back({"level.dat", level});
        qmtest::Session s = qmtest::RunSession(windowed ? "win" : "", script.Text(), options);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", session " + std::to_string(session) + " in " + s.dir);
        ASSERT_FALSE(s.timedOut);
        ASSERT_EQ(s.exitCode, 0) << s.errors;
        const std::vector<std::string> lines = qmtest::SplitLines(s.log);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Log OK");
        EXPECT_TRUE(qmtest::ReadFileText(s.Path("level.dat")) == level) << "level.dat was changed";
        int live = 0;
        for (int n = 0; n < 2; ++n)
            live = std::max(live, qmtest::CountDifferent(qmtest::ReadPng(s.Path(SoakScript::ControlShot(n, 'a'))),
                                                         qmtest::ReadPng(s.Path(SoakScript::ControlShot(n, 'b'))),
                                                         aboveStatus));
        EXPECT_GT(live, 50) << "the control presses after the strokes changed nothing";

        bool clean = true;
        for (int i = 0; i < count; ++i) {
            qmtest::Image a = qmtest::ReadPng(s.Path(SoakScript::ShotName(i, 'a')));
            qmtest::Image b = qmtest::ReadPng(s.Path(SoakScript::ShotName(i, 'b')));
            ASSERT_EQ(a.width, 640) << "stroke " << i;
            ASSERT_EQ(b.width, 640) << "stroke " << i;
            const int changed = qmtest::CountDifferent(a, b, aboveStatus);
            EXPECT_EQ(changed, 0) << "stroke " << i << ": the picture moves with everything released";
            clean = clean && changed == 0;
        }
        // Long runs would fill the disk with screenshots; a failing session stays for a look.
        if (clean && !HasFailure()) std::filesystem::remove_all(s.dir);
    }
}
