// sdl_present_test.cpp -- both ways to the screen on SDL's memory-only display, and how the way is chosen
//
// SDL's dummy video driver keeps the window surface in memory and offers only
// SDL's software renderer, so what each way leaves in the window can be read
// back pixel by pixel.
#include "host/sdl_present.h"
#include "host/widen_rows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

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
    void Scribble(int y)
    {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        for (int x = 0; x < s->w; ++x) *(uint32_t*)((uint8_t*)s->pixels + (ptrdiff_t)y * s->pitch + x * 4) = 0x123456;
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
    present_->Draw(picture_, false);
    ExpectShowsPicture("first picture");

    // Row 1 does not change: what is in the surface there stays.
    Scribble(1);
    At(5, 4) ^= 0x0821;
    Take();
    present_->Draw(picture_, false);
    EXPECT_EQ(Shown(5, 4), w32::host::WidenPixel(At(5, 4), kXrgb));
    EXPECT_EQ(Shown(0, 1), 0x123456u) << "an unchanged row was written again";

    // Two pictures, one Draw: the rows the first one changed must show too.
    At(0, 2) ^= 0x0821;
    Take();
    At(7, 3) ^= 0x0821;
    Take();
    present_->Draw(picture_, false);
    ExpectShowsPicture("after a missed picture");
}

TEST_F(SdlPresentTest, SurfaceScalesFullScreenWithBlackBarsAndRescalesAfterAResize)
{
    // 3 x 3 into 10 x 6: 6 x 6 in the middle, each picture pixel 2 x 2.
    Open(10, 6, PresentWay::Surface);
    Paint(3, 3);
    Take();
    present_->Draw(picture_, true);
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
    present_->Draw(picture_, true);
    EXPECT_EQ(Shown(4, 2), w32::host::WidenPixel(At(1, 1), kXrgb));
    EXPECT_EQ(Shown(5, 3), w32::host::WidenPixel(At(1, 1), kXrgb));
    EXPECT_EQ(Shown(4, 0), 0x123456u);

    // The window grows: the same picture is shown again at the new size.
    SDL_SetWindowSize(window_, 9, 9);
    present_->Draw(picture_, true);
    expectScaled(9, 9, 0, 3, "after the resize");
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
    present_->Draw(picture_, false);
    expectRendered("first picture");
    At(2, 3) ^= 0x0821;
    At(6, 4) ^= 0x0821;
    Take();
    present_->Draw(picture_, false);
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
        present_->Draw(picture_, false);
        ticks.push_back(origin + i * period);
        if (i == 3) present_->Draw(picture_, false); // exposed: shown again at once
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
