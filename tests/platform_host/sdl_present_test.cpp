// sdl_present_test.cpp -- both ways to the screen on SDL's memory-only display, and how the way is chosen
//
// SDL's dummy video driver keeps the window surface in memory and offers only
// SDL's software renderer, so what each way leaves in the window can be read
// back pixel by pixel.
#include "host/sdl_present.h"
#include "host/widen_rows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using w32::host::Filter;
using w32::host::FrameClock;
using w32::host::IsSoftwareGlRenderer;
using w32::host::ParsePresentWay;
using w32::host::PresentedPicture;
using w32::host::PresentWay;
using w32::host::SdlPresent;

const w32::host::Rgb32Layout kXrgb{16, 8, 0, 0};

// A clock that stands still until the test moves it, and notes each sleep.
class FakeFrameClock : public FrameClock {
public:
    explicit FakeFrameClock(int64_t start) : now(start) {}
    int64_t Now() override { return now; }
    void SleepUntil(int64_t when) override
    {
        sleeps.push_back(when);
        if (when > now) now = when;
    }
    int64_t now;
    std::vector<int64_t> sleeps;
};

class SdlPresentTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void TearDown() override
    {
        present_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }

    void Open(int w, int h, PresentWay way, bool vsync = false, FrameClock& clock = w32::host::MonotonicClock())
    {
        window_ = SDL_CreateWindow("present", 0, 0, w, h, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        present_.reset(SdlPresent::Open(window_, way, vsync, clock));
        ASSERT_NE(present_, nullptr) << SDL_GetError();
    }

    // A w x h picture whose pixels all differ, changed by `salt`.
    void Paint(int w, int h, int salt = 0)
    {
        frame_.resize((size_t)w * h);
        for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = (uint16_t)((i + 1) * 2654435761u >> 7) ^ (uint16_t)salt;
        frameW_ = w;
        frameH_ = h;
    }
    uint16_t& At(int x, int y) { return frame_[(size_t)y * frameW_ + x]; }
    void Take() { picture_.Take(frame_.data(), frameW_, frameW_, frameH_); }

    // The window surface's pixel (x, y) as 0xRRGGBB.
    uint32_t Shown(int x, int y)
    {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        const uint32_t v = *(const uint32_t*)((const uint8_t*)s->pixels + (ptrdiff_t)y * s->pitch + x * 4);
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        return (uint32_t)r << 16 | g << 8 | b;
    }
    // Row y of the window surface (columns from ... end - 1, all by default)
    // overwritten behind the presenter's back.
    void Scribble(int y, int from = 0, int end = -1)
    {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (end < 0) end = s->w;
        for (int x = from; x < end; ++x) *(uint32_t*)((uint8_t*)s->pixels + (ptrdiff_t)y * s->pitch + x * 4) = 0x123456;
    }
    // The window shows the picture 1:1.
    void ExpectShowsPicture(const char* when)
    {
        for (int y = 0; y < frameH_; ++y)
            for (int x = 0; x < frameW_; ++x)
                ASSERT_EQ(Shown(x, y), w32::host::WidenPixel(At(x, y), kXrgb)) << when << ": " << x << "," << y;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlPresent> present_;
    std::vector<uint16_t> frame_;
    int frameW_ = 0, frameH_ = 0;
    PresentedPicture picture_;
};

TEST_F(SdlPresentTest, AutoTakesTheWindowSurfaceWhereTheRendererDrawsOnTheCpu)
{
    Open(8, 6, PresentWay::Auto);
    EXPECT_STREQ(present_->Name(), "surface");
    EXPECT_EQ(SDL_GetRenderer(window_), nullptr) << "the probing renderer is gone";
}

TEST_F(SdlPresentTest, SurfaceTakesOnlyChangedRowsAndEverythingAfterAMissedPicture)
{
    Open(8, 6, PresentWay::Surface);
    Paint(8, 6);
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    ExpectShowsPicture("first picture");

    // Row 1 does not change: what is in the surface there stays.
    Scribble(1);
    At(5, 4) ^= 0x0821;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    EXPECT_EQ(Shown(5, 4), w32::host::WidenPixel(At(5, 4), kXrgb));
    EXPECT_EQ(Shown(0, 1), 0x123456u) << "an unchanged row was written again";

    // Two pictures, one Draw: the rows the first one changed must show too.
    At(0, 2) ^= 0x0821;
    Take();
    At(7, 3) ^= 0x0821;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    ExpectShowsPicture("after a missed picture");
}

TEST_F(SdlPresentTest, SurfaceScalesFullScreenWithBlackBarsAndRescalesAfterAResize)
{
    // 3 x 3 into 10 x 6: 6 x 6 in the middle, each picture pixel 2 x 2.
    Open(10, 6, PresentWay::Surface);
    Paint(3, 3);
    Take();
    present_->Draw(picture_, Filter::Nearest);
    auto expectScaled = [&](int ww, int wh, int left, int scale, const char* when) {
        for (int y = 0; y < wh; ++y) {
            for (int x = 0; x < ww; ++x) {
                const int d = x - left;
                const uint32_t want =
                    d < 0 || d >= 3 * scale ? 0 : w32::host::WidenPixel(At(d / scale, y / scale), kXrgb);
                ASSERT_EQ(Shown(x, y), want) << when << ": " << x << "," << y;
            }
        }
    };
    expectScaled(10, 6, 2, 2, "first picture");

    // A change in picture row 1 rewrites window rows 2 and 3 only.
    Scribble(0);
    At(1, 1) ^= 0x0821;
    Take();
    present_->Draw(picture_, Filter::Nearest);
    EXPECT_EQ(Shown(4, 2), w32::host::WidenPixel(At(1, 1), kXrgb));
    EXPECT_EQ(Shown(5, 3), w32::host::WidenPixel(At(1, 1), kXrgb));
    EXPECT_EQ(Shown(4, 0), 0x123456u);

    // The window grows: the same picture is shown again at the new size.
    SDL_SetWindowSize(window_, 9, 9);
    present_->Draw(picture_, Filter::Nearest);
    expectScaled(9, 9, 0, 3, "after the resize");
}

TEST_F(SdlPresentTest, SurfaceShowsAWindowAtAWholeScaleInCrispSquares)
{
    // 3 x 2 at scale 2: each picture pixel a 2 x 2 square, not blended.
    Open(6, 4, PresentWay::Surface);
    Paint(3, 2);
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Shown(x, y), w32::host::WidenPixel(At(x / 2, y / 2), kXrgb)) << x << "," << y;
    // A change in picture row 1 rewrites window rows 2 and 3 only.
    Scribble(1);
    At(2, 1) ^= 0x0821;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    EXPECT_EQ(Shown(4, 2), w32::host::WidenPixel(At(2, 1), kXrgb));
    EXPECT_EQ(Shown(5, 3), w32::host::WidenPixel(At(2, 1), kXrgb));
    EXPECT_EQ(Shown(0, 1), 0x123456u) << "an unchanged row was written again";
}

TEST_F(SdlPresentTest, SurfaceBlendsAWindowOfAnotherSizeSmoothlyBetweenBars)
{
    // 4 x 4 in 9 x 6: 6 x 6 from column 1, black bars at columns 0, 7 and 8;
    // each window pixel the bilinear blend around its centre, worked out here
    // in floating point (two roundings: within 1 of it).
    Open(9, 6, PresentWay::Surface);
    Paint(4, 4);
    auto expectBlended = [&](const char* when, int skipRow) {
        for (int y = 0; y < 6; ++y) {
            if (y == skipRow) continue;
            for (int x = 0; x < 9; ++x) {
                const uint32_t got = Shown(x, y);
                if (x < 1 || x >= 7) {
                    ASSERT_EQ(got, 0u) << when << ": bar at " << x << "," << y;
                    continue;
                }
                const double sx = std::clamp((x - 1 + 0.5) * 4 / 6 - 0.5, 0.0, 3.0);
                const double sy = std::clamp((y + 0.5) * 4 / 6 - 0.5, 0.0, 3.0);
                const int x0 = (int)sx, y0 = (int)sy, x1 = std::min(x0 + 1, 3), y1 = std::min(y0 + 1, 3);
                const double fx = sx - x0, fy = sy - y0;
                for (int shift = 0; shift < 24; shift += 8) {
                    auto c = [&](int px, int py) {
                        return (double)((w32::host::WidenPixel(At(px, py), kXrgb) >> shift) & 255);
                    };
                    const double top = c(x0, y0) + (c(x1, y0) - c(x0, y0)) * fx;
                    const double bottom = c(x0, y1) + (c(x1, y1) - c(x0, y1)) * fx;
                    const double want = top + (bottom - top) * fy;
                    ASSERT_NEAR((double)((got >> shift) & 255), want, 1.01)
                        << when << ": " << x << "," << y << " byte " << shift / 8;
                }
            }
        }
    };
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    expectBlended("first picture", -1);

    // Picture row 0 is read by window rows 0 (alone) and 1 (with row 1) only:
    // a change there leaves window row 3 as it is.
    Scribble(3, 1, 7); // the picture's part of the row: the bars are never written again
    At(2, 0) ^= 0xFFFF;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    expectBlended("row 0 changed", 3);
    EXPECT_EQ(Shown(4, 3), 0x123456u) << "a row that does not read the change was written again";
    // Picture row 2 is read by window rows 2 and 3 (with row 1 above it) and 4
    // (with row 3 below), not by row 5.
    Scribble(5, 1, 7);
    At(1, 2) ^= 0xFFFF;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    expectBlended("row 2 changed", 5);
    EXPECT_EQ(Shown(4, 5), 0x123456u) << "a row that does not read the change was written again";
    // The same picture at full screen's nearest filter: squares of the nearest pixels.
    present_->Draw(picture_, Filter::Nearest);
    for (int y = 0; y < 6; ++y)
        for (int x = 1; x < 7; ++x)
            ASSERT_EQ(Shown(x, y), w32::host::WidenPixel(At((2 * (x - 1) + 1) * 4 / 12, (2 * y + 1) * 4 / 12), kXrgb))
                << x << "," << y;
}

TEST_F(SdlPresentTest, TextureScalesCrispAtAWholeScaleAndSmoothlyAtAnother)
{
    // Black beside white: at scale 2 the window shows only those two; at 2.5
    // the renderer's linear filter puts greys between them.
    auto greys = [&](int ww, int wh) {
        Open(ww, wh, PresentWay::Texture);
        frame_ = {0x0000, 0xFFFF};
        frameW_ = 2;
        frameH_ = 1;
        Take();
        present_->Draw(picture_, Filter::SmoothUnlessWhole);
        std::vector<uint32_t> read((size_t)ww * wh);
        EXPECT_EQ(
            SDL_RenderReadPixels(SDL_GetRenderer(window_), nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), ww * 4), 0);
        int n = 0;
        for (uint32_t v : read) n += (v & 0xFFFFFF) != 0 && (v & 0xFFFFFF) != 0xFFFFFF;
        present_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return n;
    };
    EXPECT_EQ(greys(4, 2), 0);
    EXPECT_GT(greys(5, 3), 0); // 5 x 2 of it: scale 2.5
}

TEST_F(SdlPresentTest, TextureKeepsUnchangedRowsAndTakesChangedOnes)
{
    Open(8, 6, PresentWay::Texture);
    EXPECT_STREQ(present_->Name(), "texture (software, SDL_PIXELFORMAT_ARGB8888)")
        << "SDL's software renderer on the dummy display";
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    ASSERT_NE(renderer, nullptr);
    auto expectRendered = [&](const char* when) {
        std::vector<uint32_t> read(8 * 6);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), 8 * 4), 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(read[y * 8 + x] & 0xFFFFFF, w32::host::WidenPixel(At(x, y), kXrgb))
                    << when << ": " << x << "," << y;
    };
    Paint(8, 6);
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    expectRendered("first picture");
    At(2, 3) ^= 0x0821;
    At(6, 4) ^= 0x0821;
    Take();
    present_->Draw(picture_, Filter::SmoothUnlessWhole);
    expectRendered("rows 3 and 4 changed");
}

TEST_F(SdlPresentTest, VsyncHoldsNewPicturesToTheRefreshRate)
{
    // The dummy display names no refresh rate: 60 Hz. Each new picture waits
    // for the next tick of a clock that ticks every 1/60 s from the moment
    // the window opened; the same picture again (an exposed window) does not.
    FakeFrameClock clock(5000000000);
    Open(8, 6, PresentWay::Surface, true, clock);
    EXPECT_STREQ(present_->Pacing(), "paced at 60 Hz");
    Paint(8, 6);
    const int64_t origin = 5000000000, period = 1000000000 / 60;
    std::vector<int64_t> ticks;
    for (int i = 1; i <= 6; ++i) {
        clock.now += 3000000; // the program draws for 3 ms
        At(0, 0) ^= 1;
        Take();
        present_->Draw(picture_, Filter::SmoothUnlessWhole);
        ticks.push_back(origin + i * period);
        if (i == 3) present_->Draw(picture_, Filter::SmoothUnlessWhole); // exposed: shown again at once
    }
    EXPECT_EQ(clock.sleeps, ticks);
    ExpectShowsPicture("after the paced frames");
}

TEST(PresentChoice, OpenGlRenderersThatRunOnTheCpu)
{
    const struct {
        const char* name;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareGlRenderer(c.name), c.cpu) << (c.name ? c.name : "(null)");
}

TEST(PresentChoice, SettingValues)
{
    const struct {
        const char* text;
        bool ok;
        PresentWay way;
    } cases[] = {
        {nullptr, true, PresentWay::Auto},      {"", true, PresentWay::Auto},
        {"auto", true, PresentWay::Auto},       {"surface", true, PresentWay::Surface},
        {"texture", true, PresentWay::Texture}, {"Surface", false, PresentWay::Auto},
        {"gl", false, PresentWay::Auto},
    };
    for (const auto& c : cases) {
        PresentWay way = PresentWay::Texture;
        EXPECT_EQ(ParsePresentWay(c.text, &way), c.ok) << (c.text ? c.text : "(null)");
        if (c.ok) {
            EXPECT_EQ(way, c.way) << c.text;
        }
    }
}

} // namespace
