// frame_reuse_sessions_test.cpp -- the real editor shows the same pictures, frame by frame,
// whether the device gives back repeated frames or draws them (W32_FRAME_REUSE)
//
// Seeded random sessions: resting still (where frames repeat), flying along
// the edge bands and with the keys, raising and lowering ground, the menus
// (drawing modes, the Brush window and its sliders, the options), lost
// surfaces, minimising and restoring (which makes the device anew), in a
// window and full screen, with every raster family the processor has. Each
// session runs twice, reuse off and on, with a screenshot after every frame.
//
// The same sessions also run with the primary naming its changed rows to the
// host and without (W32_CHANGED_ROWS), in a window and full screen.
//
// QM_REUSE_SESSIONS sets how many sessions per family (default 1),
// QM_REUSE_SEED the first seed (default 3), QM_REUSE_STEPS the random steps
// per session (default 16).
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/editor_session.h"
#include "tests/support/raster_family_params.h"
#include "tests/support/seeded_random.h"
#include "tests/support/session.h"

namespace {

using qmtest::Random;
using qmtest::Setting;

// The script and the number of screenshots it takes, one after every frame.
struct Script {
    std::string text;
    int shots = 0;

    void Line(const std::string& line) { text += line + "\n"; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Line("frames 1");
            Line("screenshot f" + std::to_string(shots++) + ".png");
        }
    }
    void Move(POINT p) { Line("move " + std::to_string(p.x) + " " + std::to_string(p.y)); }
};

Script RandomSession(uint64_t seed, int steps)
{
    Random r(seed);
    Script s;
    s.Move(POINT{320, 300});
    s.Frames(3);
    for (int i = 0; i < steps; ++i) {
        switch (r.Below(10)) {
        case 0: // rest: the frames repeat
        case 1:
            s.Move(POINT{r.Between(40, 600), r.Between(300, 440)});
            s.Frames(r.Between(2, 8));
            break;
        case 2: // fly along an edge band, then rest
            s.Move(POINT{r.Below(2) ? r.Between(0, 5) : r.Between(634, 639), r.Between(60, 470)});
            s.Frames(r.Between(1, 4));
            s.Move(POINT{320, 300});
            s.Frames(2);
            break;
        case 3: { // raise or lower ground
            const char* button = r.Below(2) ? "left" : "right";
            s.Move(POINT{r.Between(100, 540), r.Between(250, 440)});
            s.Line(std::string("press ") + button);
            s.Frames(r.Between(1, 3));
            s.Line(std::string("release ") + button);
            s.Frames(2);
            break;
        }
        case 4: { // a drawing mode, the brush window or an option, through the menus
            const int item = r.Below(2) ? qmtest::VIEW_ITEM : qmtest::OPTIONS_ITEM;
            s.Move(qmtest::ItemCentre(item));
            s.Line("press left");
            s.Frames(2);
            s.Line("release left");
            s.Frames(1);
            static const int kViewRows[] = {0, 1, 2, 4}; // the modes and Brush, not the separator
            const int row = item == qmtest::VIEW_ITEM ? kViewRows[r.Below(4)] : r.Below(2);
            s.Move(qmtest::RowPoint(item, row));
            s.Line("press left");
            s.Frames(1);
            s.Line("release left");
            s.Frames(2);
            break;
        }
        case 5: // a slider of the brush window, where it opens (if it is open)
            s.Move(POINT{r.Between(285, 355), r.Below(2) ? 239 : 259});
            s.Line("press left");
            s.Frames(1);
            s.Line("release left");
            s.Frames(2);
            break;
        case 6: // a popup left open over the terrain
            s.Move(qmtest::ItemCentre(r.Below(5)));
            s.Line("press left");
            s.Frames(r.Between(1, 4));
            s.Line("release left");
            s.Frames(r.Between(1, 3));
            s.Move(POINT{320, 300});
            s.Line("press left");
            s.Line("release left");
            s.Frames(1);
            break;
        case 7:
            s.Line("lose");
            s.Frames(r.Between(1, 3));
            break;
        case 8: // the device is made anew after a restore
            s.Line("minimize");
            s.Frames(1);
            s.Line("restore");
            s.Line("focus");
            s.Frames(r.Between(2, 4));
            break;
        default: {
            const char* keys[] = {"Left", "Up", "Right", "Down"};
            const char* key = keys[r.Below(4)];
            s.Line(std::string("keydown ") + key);
            s.Frames(r.Between(1, 3));
            s.Line(std::string("keyup ") + key);
            s.Frames(2);
            break;
        }
        }
    }
    return s;
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs `script` once with each environment; every frame's screenshot must be
// the same in both.
void SameFramesBothWays(const Script& script, bool windowed, const Environment (&ways)[2], const std::string& what)
{
    const std::string level = qmtest::HillyLevel();
    qmtest::Session runs[2];
    for (int way = 0; way < 2; ++way) {
        qmtest::SessionOptions options;
        options.files.push_back({"level.dat", level});
        options.environment = ways[way];
        runs[way] = qmtest::RunSession(windowed ? "win" : "", script.text, options);
    }
    SCOPED_TRACE(what + ", in " + runs[0].dir + " and " + runs[1].dir);
    for (const qmtest::Session& run : runs) {
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.exitCode, 0) << qmtest::Summary(run);
    }
    for (int i = 0; i < script.shots; ++i) {
        const std::string name = std::string("f").append(std::to_string(i)).append(".png");
        const qmtest::Image first = qmtest::ReadPng(runs[0].Path(name));
        const qmtest::Image second = qmtest::ReadPng(runs[1].Path(name));
        ASSERT_FALSE(first.Empty()) << name;
        ASSERT_TRUE(first.width == second.width && first.height == second.height && first.rgb == second.rgb)
            << "frame " << i << " differs";
    }
}

// Each family of the layer's table in turn; a family the processor lacks reports a skip.
class FrameReuseByFamily : public ::testing::TestWithParam<w32::RasterFamilyInfo> {};

TEST_P(FrameReuseByFamily, EveryFrameIsTheSameWithAndWithoutReuse)
{
    const w32::RasterFamilyInfo& family = GetParam();
    SKIP_UNLESS_SUPPORTED(family);
    const int sessions = std::max(1, Setting("QM_REUSE_SESSIONS", 1));
    const int seed = Setting("QM_REUSE_SEED", 3);
    const int steps = std::max(1, Setting("QM_REUSE_STEPS", 16));
    // Families take turns at the window and the full screen.
    const std::vector<w32::RasterFamilyInfo> families = qmtest::EveryRasterFamily();
    uint64_t place = 0;
    while (place < families.size() && strcmp(families[place].name, family.name) != 0) ++place;
    for (int n = 0; n < sessions && !HasFailure(); ++n) {
        const uint64_t sessionSeed = (uint64_t)seed + (uint64_t)n;
        const bool windowed = (sessionSeed + place) % 2 == 0;
        const Environment ways[2] = {{{"W32_RASTER", family.name}, {"W32_FRAME_REUSE", "0"}},
                                     {{"W32_RASTER", family.name}, {"W32_FRAME_REUSE", "1"}}};
        SameFramesBothWays(RandomSession(sessionSeed, steps), windowed, ways,
                           std::string(family.label) + ", seed " + std::to_string(sessionSeed));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FrameReuseByFamily, ::testing::ValuesIn(qmtest::EveryRasterFamily()),
                         qmtest::RasterFamilyTestName);

// The host that copies only the rows the primary names (W32_CHANGED_ROWS=1)
// shows what it shows when it takes every row: the headless host's
// screenshots are its kept picture.
TEST(FrameReuseSession, EveryFrameIsTheSameWithAndWithoutChangedRows)
{
    const int sessions = std::max(1, Setting("QM_REUSE_SESSIONS", 1));
    const int seed = Setting("QM_REUSE_SEED", 3);
    const int steps = std::max(1, Setting("QM_REUSE_STEPS", 16));
    for (int n = 0; n < 2 * sessions && !testing::Test::HasFailure(); ++n) {
        const uint64_t sessionSeed = (uint64_t)seed + (uint64_t)n;
        const Environment ways[2] = {{{"W32_CHANGED_ROWS", "0"}}, {{"W32_CHANGED_ROWS", "1"}}};
        SameFramesBothWays(RandomSession(sessionSeed, steps), n % 2 == 0, ways, "seed " + std::to_string(sessionSeed));
    }
}

// A bad value stops the program as every other bad setting of the layer does.
TEST(FrameReuseSession, ABadSettingStopsTheProgram)
{
    for (const char* setting : {"W32_FRAME_REUSE", "W32_CHANGED_ROWS"}) {
        qmtest::SessionOptions options;
        options.files.push_back({"level.dat", qmtest::HillyLevel()});
        options.environment = {{setting, "yes"}};
        const qmtest::Session s = qmtest::RunSession("", "frames 2\n", options);
        EXPECT_EQ(s.exitCode, 2) << qmtest::Summary(s);
        EXPECT_NE(s.errors.find(std::string(setting) + " must be 0 or 1, not 'yes'"), std::string::npos) << s.errors;
    }
}

} // namespace
