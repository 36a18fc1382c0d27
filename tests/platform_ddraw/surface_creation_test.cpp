// surface_creation_test.cpp -- cooperative levels, display modes and CreateSurface
#include "ddraw_fixture.h"

#include <cstring>

namespace {

// One row of the caps test: a label for SCOPED_TRACE, the caps passed to CreateSurface, and
// whether the surface is made with a 16-bit z format instead of the layer's RGB one.
struct PlacementCase {
    const char* name;
    DWORD caps;
    bool zbuffer;
};

} // namespace

// The surfaces of both placements (video memory for HAL, system memory for the
// software devices) come out with the caps asked for and the layer's formats.
TEST_F(DDrawTest, SurfacesKeepTheirCapsAndFormats)
{
    // Every case here, primaries included, runs under one normal cooperative level, which is
    // enough to create a primary in this layer.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL | DDSCL_FPUSETUP));
    const PlacementCase cases[] = {
        {"primary video", 0x4200, false}, {"primary system", 0x0A00, false}, {"target video", 0x6040, false},
        {"target system", 0x2840, false}, {"z-buffer video", 0x24000, true}, {"z-buffer system", 0x20800, true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The z format is built on each pass but only handed to MakeSurface when the case is a
        // z-buffer.
        const DDPIXELFORMAT z = ZFormat(16);
        // Cases whose caps carry DDSCAPS_PRIMARYSURFACE take no size and go through MakePrimary;
        // the rest are made 30 by 20.
        IDirectDrawSurface7* s = (c.caps & DDSCAPS_PRIMARYSURFACE)
                                     ? MakePrimary(c.caps)
                                     : MakeSurface(c.caps, 30, 20, c.zbuffer ? &z : nullptr);
        ASSERT_NE(nullptr, s);
        DDSURFACEDESC2 desc = Desc(0, 0);
        ASSERT_EQ(DD_OK, s->GetSurfaceDesc(&desc));
        // Masking with c.caps lets the layer add caps of its own, while every bit asked for must
        // still be set.
        EXPECT_EQ(c.caps, desc.ddsCaps.dwCaps & c.caps);
        // The placement must be exclusive: a video-memory case may not also report system memory,
        // and any other case may not report video memory.
        EXPECT_EQ(0u,
                  desc.ddsCaps.dwCaps & (c.caps & DDSCAPS_VIDEOMEMORY ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY));
        if (c.caps & DDSCAPS_PRIMARYSURFACE) {
            EXPECT_EQ(1024u, desc.dwWidth); // the desktop
            EXPECT_EQ(768u, desc.dwHeight);
        } else {
            EXPECT_EQ(30u, desc.dwWidth);
            EXPECT_EQ(20u, desc.dwHeight);
        }
        // Pitch is in bytes, so a 16-bit row of 30 pixels needs at least 60 and the desktop
        // primary at least 2048; padding beyond that is allowed.
        EXPECT_GE(desc.lPitch, (LONG)desc.dwWidth * 2);
        if (c.zbuffer) {
            EXPECT_EQ((DWORD)DDPF_ZBUFFER, desc.ddpfPixelFormat.dwFlags);
            EXPECT_EQ(16u, desc.ddpfPixelFormat.dwZBufferBitDepth);
        } else {
            // Surfaces made without a format take the layer's 5-6-5 RGB layout, seen in the three
            // masks below.
            EXPECT_EQ((DWORD)DDPF_RGB, desc.ddpfPixelFormat.dwFlags);
            EXPECT_EQ(16u, desc.ddpfPixelFormat.dwRGBBitCount);
            EXPECT_EQ(0xF800u, desc.ddpfPixelFormat.dwRBitMask);
            EXPECT_EQ(0x07E0u, desc.ddpfPixelFormat.dwGBitMask);
            EXPECT_EQ(0x001Fu, desc.ddpfPixelFormat.dwBBitMask);
        }
        // Releasing to zero on each pass also frees the primary, so the next primary case can be
        // created.
        EXPECT_EQ(0u, s->Release());
    }
}

TEST_F(DDrawTest, CreateSurfaceRejectsBadDescriptions)
{
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    const DDPIXELFORMAT z16 = ZFormat(16), z24 = ZFormat(24), rgb32 = [] {
        DDPIXELFORMAT f{};
        f.dwSize = sizeof(f);
        f.dwFlags = DDPF_RGB;
        f.dwRGBBitCount = 32;
        return f;
    }();
    // Each case starts from a 16 by 16 description carrying only caps and size; withFormat works
    // on a copy and adds a pixel format, leaving the original untouched.
    auto sized = [](DWORD caps) { return Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, 16, 16); };
    auto withFormat = [](DDSURFACEDESC2 d, const DDPIXELFORMAT& f) {
        d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddpfPixelFormat = f;
        return d;
    };
    struct Case {
        const char* name;
        DDSURFACEDESC2 desc;
        HRESULT expected;
    };
    DDSURFACEDESC2 wrongSize = sized(0x2840);
    wrongSize.dwSize = sizeof(DDSURFACEDESC2) - 12; // a 32-bit build's record in a 64-bit layer
    const Case cases[] = {
        {"dwSize not sizeof(DDSURFACEDESC2)", wrongSize, DDERR_INVALIDPARAMS},
        {"z-buffer without a pixel format", sized(0x24000), DDERR_INVALIDPIXELFORMAT},
        {"z-buffer of 24 bits", withFormat(sized(0x24000), z24), DDERR_INVALIDPIXELFORMAT},
        {"z-buffer with an RGB format", withFormat(sized(0x24000), rgb32), DDERR_INVALIDPIXELFORMAT},
        {"render target in 32-bit RGB", withFormat(sized(0x2840), rgb32), DDERR_INVALIDPIXELFORMAT},
        {"render target with a z format", withFormat(sized(0x2840), z16), DDERR_INVALIDPIXELFORMAT},
        {"off-screen without a size", Desc(DDSD_CAPS, 0x2840), DDERR_INVALIDPARAMS},
        {"off-screen of width 0", Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x2840, 0, 8), DDERR_INVALIDPARAMS},
        {"video and system memory", sized(0x6840), DDERR_INVALIDCAPS},
        {"flipping chain", sized(DDSCAPS_FLIP | DDSCAPS_COMPLEX | 0x2000), DDERR_INVALIDCAPS},
        {"primary with a size", Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x4200, 640, 480), DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null sentinel shows that a refused CreateSurface writes nullptr into the out
        // pointer rather than leaving it alone.
        IDirectDrawSurface7* s = reinterpret_cast<IDirectDrawSurface7*>(0x1);
        EXPECT_EQ(c.expected, TryCreate(c.desc, &s));
        EXPECT_EQ(nullptr, s);
    }
}

TEST_F(DDrawTest, PrimarySurfaceNeedsCooperativeLevelAndIsUnique)
{
    IDirectDrawSurface7* s = nullptr;
    // Before any cooperative level is set, the primary is refused.
    EXPECT_EQ(DDERR_NOCOOPERATIVELEVELSET, TryCreate(Desc(DDSD_CAPS, 0x4200), &s));
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    IDirectDrawSurface7* primary = MakePrimary();
    // While the first primary lives, a second one is refused.
    EXPECT_EQ(DDERR_PRIMARYSURFACEALREADYEXISTS, TryCreate(Desc(DDSD_CAPS, 0x4200), &s));
    EXPECT_EQ(0u, primary->Release());
    // Releasing the only primary frees its place, so a new one can be made.
    IDirectDrawSurface7* again = MakePrimary();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0u, again->Release());
}

TEST_F(DDrawTest, CooperativeLevelFlagCombinations)
{
    HWND window = MakeWindow(10, 10, 320, 240);
    struct Case {
        DWORD flags;
        bool withWindow;
        HRESULT expected;
    };
    const Case cases[] = {
        {DDSCL_NORMAL, false, DD_OK},
        {DDSCL_NORMAL | DDSCL_FPUSETUP, true, DD_OK},
        {DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE, true, DD_OK},
        {DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE, false, DDERR_INVALIDPARAMS},
        {DDSCL_EXCLUSIVE, true, DDERR_INVALIDPARAMS},
        {DDSCL_FULLSCREEN, true, DDERR_INVALIDPARAMS},
        {DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, true, DDERR_INVALIDPARAMS},
        {0, true, DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE prints the flags as a number, so a failure names the case by its flag
        // value.
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.expected, dd->SetCooperativeLevel(c.withWindow ? window : nullptr, c.flags));
        // Going back to normal after each case, with the result ignored, keeps an exclusive level
        // won by one case from shaping the next.
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    }

    // Only one DirectDraw object holds the display exclusively.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x13));
    IDirectDraw7* other = nullptr;
    // A second object created the same way as the fixture's, with no driver GUID.
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&other), IID_IDirectDraw7, nullptr));
    EXPECT_EQ(DDERR_EXCLUSIVEMODEALREADYSET, other->SetCooperativeLevel(window, 0x13));
    // Exclusive mode held by dd blocks only exclusive requests; the other object can still take
    // the normal level.
    EXPECT_EQ(DD_OK, other->SetCooperativeLevel(window, DDSCL_NORMAL));
    EXPECT_EQ(0u, other->Release());
}

TEST_F(DDrawTest, DisplayModesSizeThePrimaryAndComeBack)
{
    HWND window = MakeWindow(0, 0, 640, 480);
    // Display modes need first a cooperative level and then an exclusive one, checked in that
    // order.
    EXPECT_EQ(DDERR_NOCOOPERATIVELEVELSET, dd->SetDisplayMode(640, 480, 16, 0, 0));
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL));
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, dd->SetDisplayMode(640, 480, 16, 0, 0));
    // 0x13 is the level the cooperative-level test shows to hold the display exclusively; with it,
    // modes can change.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x13));

    struct Mode {
        DWORD width, height, bpp;
        HRESULT expected;
    };
    const Mode modes[] = {
        {640, 400, 16, DD_OK},
        {640, 480, 16, DD_OK},
        {800, 600, 16, DD_OK},
        {1024, 768, 16, DD_OK},
        {640, 480, 32, DDERR_INVALIDMODE},
        {640, 480, 8, DDERR_INVALIDMODE},
        {320, 200, 16, DDERR_INVALIDMODE},
        {1280, 1024, 16, DDERR_INVALIDMODE},
        {800, 480, 16, DDERR_INVALIDMODE},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(testing::Message() << m.width << "x" << m.height << "x" << m.bpp);
        // ASSERT stops the loop at the first mode whose result differs, so later modes never run
        // on an unexpected display.
        ASSERT_EQ(m.expected, dd->SetDisplayMode(m.width, m.height, m.bpp, 0, 0));
        // A refused mode leaves no new primary to check.
        if (m.expected != DD_OK) continue;
        // A primary made after the change takes the new mode's size; it is released each pass
        // because only one may exist at a time.
        IDirectDrawSurface7* primary = MakePrimary();
        DDSURFACEDESC2 desc = Desc(0, 0);
        ASSERT_EQ(DD_OK, primary->GetSurfaceDesc(&desc));
        EXPECT_EQ(m.width, desc.dwWidth);
        EXPECT_EQ(m.height, desc.dwHeight);
        EXPECT_EQ(0u, primary->Release());
    }

    // Giving up exclusive mode brings the desktop back.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL));
    DDSURFACEDESC2 mode = Desc(0, 0);
    // GetDisplayMode fills the description with the current mode, expected to be the 1024 by 768
    // desktop the first test's primary had.
    ASSERT_EQ(DD_OK, dd->GetDisplayMode(&mode));
    EXPECT_EQ(1024u, mode.dwWidth);
    EXPECT_EQ(768u, mode.dwHeight);
}

// A surface made for one mode is lost when the mode changes under it.
TEST_F(DDrawTest, ModeChangeLosesExistingSurfaces)
{
    HWND window = MakeWindow(0, 0, 640, 480);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x13));
    ASSERT_EQ(DD_OK, dd->SetDisplayMode(640, 480, 16, 0, 0));
    // The system-memory render target caps from the first test, 64 by 48, made while the 640 by
    // 480 mode is set.
    IDirectDrawSurface7* target = MakeSurface(0x2840, 64, 48);
    EXPECT_EQ(DD_OK, target->IsLost());
    // Only the resolution changes; the depth stays 16.
    ASSERT_EQ(DD_OK, dd->SetDisplayMode(800, 600, 16, 0, 0));
    EXPECT_EQ(DDERR_SURFACELOST, target->IsLost());
    EXPECT_EQ(0u, target->Release());
}

TEST_F(DDrawTest, DirectDrawCreateExArguments)
{
    IDirectDraw7* other = nullptr;
    // An interface other than IDirectDraw7 is refused as a parameter error.
    EXPECT_EQ(DDERR_INVALIDPARAMS,
              DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&other), IID_IDirect3D7, nullptr));
    // A valid GUID that names no DirectDraw driver.
    GUID someDriver = IID_IDirect3DHALDevice;
    EXPECT_EQ(DDERR_INVALIDDIRECTDRAWGUID,
              DirectDrawCreateEx(&someDriver, reinterpret_cast<void**>(&other), IID_IDirectDraw7, nullptr));
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&other), IID_IDirectDraw7, dd));
    // None of the three failures leaves an object in the out pointer.
    EXPECT_EQ(nullptr, other);
}
