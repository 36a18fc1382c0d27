// present_test.cpp -- what reaches the screen: clipped window blits, full screen, lost surfaces
#include "ddraw_fixture.h"

#include "tests/support/picture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qmtest::Image;

// The screen as the host last showed it; an empty picture when there is none.
Image Screenshot()
{
    // ctest runs the tests of this file side by side: one file per process.
    const std::string path = testing::TempDir() + "ddraw_present_" + std::to_string(getpid()) + ".png";
    if (!w32::SaveScreenshot(path.c_str())) return Image();
    Image image = qmtest::ReadPng(path);
    std::remove(path.c_str());
    return image;
}

} // namespace

// Windowed: a blit to the primary is cut to the window's client area, and the
// host is shown exactly that area.
TEST_F(DDrawTest, WindowedBltIsClippedToTheClientArea)
{
    HWND window = MakeWindow(100, 50, 200, 150);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_FPUSETUP));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x6040, 200, 150);
    Fill(primary, 0x07E0); // green desktop, before any clipper
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    ASSERT_EQ(DD_OK, clipper->SetHWnd(0, window));
    ASSERT_EQ(DD_OK, primary->SetClipper(clipper));
    EXPECT_EQ(1u, clipper->Release());

    const RECT client = ClientRectOnScreen(window);
    ASSERT_EQ(200, client.right - client.left);
    ASSERT_EQ(150, client.bottom - client.top);
    Fill(back, 0xF800);
    const uint16_t mark = 0x001F;
    {
        const w32::SurfaceMemory m = Memory(back);
        m.pixels[0] = mark;                              // top-left of the picture
        m.pixels[(ptrdiff_t)149 * m.pitch + 199] = mark; // bottom-right
    }

    // A destination twice the client area: the stretch is computed on the whole
    // rectangle, only its visible part is written.
    RECT wide{client.left, client.top, client.left + 400, client.top + 300};
    ASSERT_EQ(DD_OK, primary->Blt(&wide, back, nullptr, 0, nullptr));
    const w32::SurfaceMemory p = Memory(primary);
    auto at = [&](LONG x, LONG y) { return p.pixels[(ptrdiff_t)y * p.pitch + x]; };
    EXPECT_EQ(mark, at(client.left, client.top));
    EXPECT_EQ(mark, at(client.left + 1, client.top + 1)); // stretched ×2
    EXPECT_EQ(0xF800, at(client.right - 1, client.bottom - 1));
    EXPECT_EQ(0x07E0, at(client.right, client.top));
    EXPECT_EQ(0x07E0, at(client.left, client.bottom));
    EXPECT_EQ(0x07E0, at(client.left - 1, client.top));
    EXPECT_EQ(0x07E0, at(client.left, client.top - 1));

    // The usual present: the whole back buffer onto the client rectangle.
    RECT exact = client;
    ASSERT_EQ(DD_OK, primary->Blt(&exact, back, nullptr, 0, nullptr));
    EXPECT_EQ(mark, at(client.right - 1, client.bottom - 1));
    EXPECT_EQ(0x07E0, at(client.right, client.bottom));
    const Image shot = Screenshot();
    ASSERT_EQ(200, shot.width);
    ASSERT_EQ(150, shot.height);
    EXPECT_EQ(RGB(0, 0, 255), shot.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), shot.Pixel(199, 149));
    EXPECT_EQ(RGB(255, 0, 0), shot.Pixel(100, 75));

    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, primary->Release()); // takes the clipper with it
}

TEST_F(DDrawTest, FullScreenBltFastShowsTheWholeMode)
{
    HWND window = MakeWindow(0, 0, 640, 480);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x13));
    ASSERT_EQ(DD_OK, dd->SetDisplayMode(640, 480, 16, 0, 0));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x6040, 640, 480);
    Fill(back, 0xFFE0); // yellow
    RECT corner{630, 470, 640, 480};
    Fill(back, 0x001F, &corner);
    ASSERT_EQ(DD_OK, primary->BltFast(0, 0, back, nullptr, 0));
    const Image shot = Screenshot();
    ASSERT_EQ(640, shot.width);
    ASSERT_EQ(480, shot.height);
    EXPECT_EQ(RGB(255, 255, 0), shot.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), shot.Pixel(639, 479));
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, primary->Release());
}

// Lost surfaces refuse the calls the frame makes until each is restored.
TEST_F(DDrawTest, LostSurfacesFailUntilRestored)
{
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x2840, 16, 16);
    w32::ddraw::LoseAllSurfacesNow();

    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    HDC dc = nullptr;
    DDSURFACEDESC2 desc = Desc(0, 0);
    w32::SurfaceMemory m;
    EXPECT_EQ(DDERR_SURFACELOST, back->IsLost());
    EXPECT_EQ(DDERR_SURFACELOST, back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DDERR_SURFACELOST, back->GetDC(&dc));
    EXPECT_EQ(DDERR_SURFACELOST, back->Lock(nullptr, &desc, 0, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, primary->BltFast(0, 0, back, nullptr, 0));
    EXPECT_FALSE(w32::ddraw::GetSurfaceMemory(back, &m));
    EXPECT_TRUE(w32::ddraw::IsSurfaceLost(back));

    // Restoring the primary alone leaves the back buffer lost: a copy from it still fails.
    EXPECT_EQ(DD_OK, primary->Restore());
    EXPECT_EQ(DD_OK, primary->IsLost());
    EXPECT_EQ(DDERR_SURFACELOST, primary->BltFast(0, 0, back, nullptr, 0));
    EXPECT_EQ(DD_OK, back->Restore());
    EXPECT_EQ(DD_OK, back->Restore()); // restoring a surface that is not lost is fine
    EXPECT_EQ(DD_OK, back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DD_OK, primary->BltFast(0, 0, back, nullptr, 0));
    EXPECT_EQ(DD_OK, back->GetDC(&dc));
    EXPECT_EQ(DD_OK, back->ReleaseDC(dc));

    // The `lose` hook of the layer reaches the same surfaces.
    w32::LoseAllSurfaces();
    EXPECT_EQ(DDERR_SURFACELOST, back->IsLost());
    EXPECT_EQ(DD_OK, dd->RestoreAllSurfaces());
    EXPECT_EQ(DD_OK, back->IsLost());
    EXPECT_EQ(DD_OK, primary->IsLost());
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, primary->Release());
}

// A window that reaches past the desktop's edge shows black where there is no display.
TEST_F(DDrawTest, WindowPastTheDesktopEdgeShowsBlackBeyondIt)
{
    HWND window = MakeWindow(900, 100, 200, 150);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x6040, 200, 150);
    ClipToWindow(primary, window);
    const RECT client = ClientRectOnScreen(window);
    ASSERT_GT(client.right, 1024);
    ASSERT_LT(client.left, 1024);
    Fill(back, 0xF800);
    RECT to = client;
    ASSERT_EQ(DD_OK, primary->Blt(&to, back, nullptr, 0, nullptr));
    const Image shot = Screenshot();
    ASSERT_EQ(200, shot.width);
    const int edge = 1024 - client.left; // first client column past the desktop
    EXPECT_EQ(RGB(255, 0, 0), shot.Pixel(edge - 1, 10));
    EXPECT_EQ(RGB(0, 0, 0), shot.Pixel(edge, 10));
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, primary->Release());
}
