// ddraw_fixture.cpp -- a DirectDraw object, a window and small helpers for the tests
#include "ddraw_fixture.h"

#include <cstring>

namespace {

// Hands every message to the default procedure; the window only has to exist, be shown and have a
// client area for the clipper and screenshot tests.
LRESULT CALLBACK PlainWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

void DDrawTest::SetUp()
{
    w32::ClearFailures();
    // ASSERT_EQ ends SetUp at the first failure, and gtest then skips the test body but still runs
    // TearDown, which is why TearDown checks dd before using it.
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr));
}

void DDrawTest::TearDown()
{
    // Tests that release DirectDraw themselves set dd to null, so this check keeps it from being
    // released a second time.
    if (dd) {
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        dd->Release();
    }
    w32::ClearFailures();
    w32::ResetLayer();
}

HWND DDrawTest::MakeWindow(int left, int top, int width, int height)
{
    // ResetLayer may forget classes between tests; registering again is harmless.
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.lpszClassName = "DDrawTestWindow";
    RegisterClassA(&wc);
    // The outer size adds two dialog frames and one caption to the client size, so the client area
    // comes out at exactly width × height. With frames of 3 and a caption of 19, a 320 × 240
    // client gives a 326 × 265 window.
    const int outerWidth = width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int outerHeight = height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    HWND window = CreateWindowExA(0, "DDrawTestWindow", "test", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left, top,
                                  outerWidth, outerHeight, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

RECT DDrawTest::ClientRectOnScreen(HWND window)
{
    RECT client{};
    POINT origin{0, 0};
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    // GetClientRect always reports a rectangle starting at (0, 0), so its right and bottom are the
    // width and height. An origin of (103, 72) with a 200 × 150 client yields {103, 72, 303, 222}.
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void DDrawTest::ClipToWindow(IDirectDrawSurface7* primary, HWND window)
{
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    ASSERT_EQ(DD_OK, clipper->SetHWnd(0, window));
    ASSERT_EQ(DD_OK, primary->SetClipper(clipper));
    // Dropping the local reference after SetClipper leaves the primary as the only holder, so
    // releasing the primary also frees the clipper.
    clipper->Release();
}

DDSURFACEDESC2 DDrawTest::Desc(DWORD flags, DWORD caps, int width, int height)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    return desc;
}

DDPIXELFORMAT DDrawTest::ZFormat(DWORD depth, DWORD flags)
{
    DDPIXELFORMAT f;
    std::memset(&f, 0, sizeof(f));
    f.dwSize = sizeof(f);
    f.dwFlags = flags;
    f.dwZBufferBitDepth = depth;
    // The mask covers the low depth bits, so 16 gives 0xFFFF and 24 gives 0xFFFFFF. Depths of 32
    // and above take all ones because shifting a 32-bit 1u by 32 is undefined.
    f.dwZBitMask = depth >= 32 ? 0xFFFFFFFFu : ((1u << depth) - 1);
    return f;
}

HRESULT DDrawTest::TryCreate(DDSURFACEDESC2 desc, IDirectDrawSurface7** out)
{
    *out = nullptr;
    return dd->CreateSurface(&desc, out, nullptr);
}

IDirectDrawSurface7* DDrawTest::MakeSurface(DWORD caps, int width, int height, const DDPIXELFORMAT* format)
{
    DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, width, height);
    if (format) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat = *format;
    }
    IDirectDrawSurface7* s = nullptr;
    // EXPECT is used rather than ASSERT because a fatal assertion can only return from a void
    // function. A failed creation is recorded and null is returned.
    EXPECT_EQ(DD_OK, TryCreate(desc, &s));
    return s;
}

IDirectDrawSurface7* DDrawTest::MakePrimary(DWORD caps)
{
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(DD_OK, TryCreate(Desc(DDSD_CAPS, caps), &s));
    return s;
}

w32::SurfaceMemory DDrawTest::Memory(IDirectDrawSurface7* surface)
{
    w32::SurfaceMemory m{};
    EXPECT_TRUE(w32::ddraw::GetSurfaceMemory(surface, &m));
    return m;
}

uint16_t DDrawTest::Pixel(IDirectDrawSurface7* surface, int x, int y)
{
    const w32::SurfaceMemory m = Memory(surface);
    // The index treats pitch as a count of 16-bit pixels, not bytes: with a pitch of 32, pixel (3,
    // 2) is element 67.
    return m.pixels[(ptrdiff_t)y * m.pitch + x];
}

void DDrawTest::Fill(IDirectDrawSurface7* surface, uint16_t value, RECT* rect)
{
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = value;
    ASSERT_EQ(DD_OK, surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL, &fx));
}
