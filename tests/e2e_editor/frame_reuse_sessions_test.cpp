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
// QM_REUSE_SESSIONS sets how many sessions per family (default 1),
// QM_REUSE_SEED the first seed (default 3), QM_REUSE_STEPS the random steps
// per session (default 16).
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/editor_session.h"
#include "tests/support/raster_family_params.h"
#include "tests/support/session.h"

namespace {

int Setting(const char* name, int fallback)
{
    const char* value = getenv(name);
    return value && *value ? atoi(value) : fallback;
}

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    int Below(int n)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((uint32_t)(state_ >> 33) % (uint32_t)n);
    }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    uint64_t state_;
};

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

// Each family of the layer's table in turn; a family the processor lacks reports a skip.
class FrameReuseByFamily : public ::testing::TestWithParam<w32::RasterFamilyInfo> {};

TEST_P(FrameReuseByFamily, EveryFrameIsTheSameWithAndWithoutReuse)
{
    const w32::RasterFamilyInfo& family = GetParam();
    SKIP_UNLESS_SUPPORTED(family);
    const int sessions = std::max(1, Setting("QM_REUSE_SESSIONS", 1));
    const int seed = Setting("QM_REUSE_SEED", 3);
    const int steps = std::max(1, Setting("QM_REUSE_STEPS", 16));
    const std::string level = qmtest::HillyLevel();
    // Families take turns at the window and the full screen.
    const std::vector<w32::RasterFamilyInfo> families = qmtest::EveryRasterFamily();
    uint64_t place = 0;
    while (place < families.size() && strcmp(families[place].name, family.name) != 0) ++place;
    for (int n = 0; n < sessions; ++n) {
        const uint64_t sessionSeed = (uint64_t)seed + (uint64_t)n;
        const bool windowed = (sessionSeed + place) % 2 == 0;
        const Script script = RandomSession(sessionSeed, steps);
        qmtest::Session runs[2];
        for (int reuse = 0; reuse < 2; ++reuse) {
            qmtest::SessionOptions options;
            options.files.push_back({"level.dat", level});
            options.environment = {{"W32_RASTER", family.name}, {"W32_FRAME_REUSE", reuse ? "1" : "0"}};
            runs[reuse] = qmtest::RunSession(windowed ? "win" : "", script.text, options);
        }
        SCOPED_TRACE(std::string(family.label) + ", seed " + std::to_string(sessionSeed) + ", in " + runs[0].dir
                     + " and " + runs[1].dir);
        for (const qmtest::Session& run : runs) {
            ASSERT_FALSE(run.timedOut);
            ASSERT_EQ(run.exitCode, 0) << qmtest::Summary(run);
        }
        for (int i = 0; i < script.shots; ++i) {
            const std::string name = "f" + std::to_string(i) + ".png";
            const qmtest::Image drawn = qmtest::ReadPng(runs[0].Path(name));
            const qmtest::Image reused = qmtest::ReadPng(runs[1].Path(name));
            ASSERT_FALSE(drawn.Empty()) << name;
            ASSERT_TRUE(drawn.width == reused.width && drawn.height == reused.height && drawn.rgb == reused.rgb)
                << "frame " << i << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FrameReuseByFamily, ::testing::ValuesIn(qmtest::EveryRasterFamily()),
                         qmtest::RasterFamilyTestName);

// A bad value stops the program as every other bad setting of the layer does.
TEST(FrameReuseSession, ABadSettingStopsTheProgram)
{
    qmtest::SessionOptions options;
    options.files.push_back({"level.dat", qmtest::HillyLevel()});
    options.environment = {{"W32_FRAME_REUSE", "yes"}};
    const qmtest::Session s = qmtest::RunSession("", "frames 2\n", options);
    EXPECT_EQ(s.exitCode, 2) << qmtest::Summary(s);
    EXPECT_NE(s.errors.find("W32_FRAME_REUSE must be 0 or 1, not 'yes'"), std::string::npos) << s.errors;
}

} // namespace
