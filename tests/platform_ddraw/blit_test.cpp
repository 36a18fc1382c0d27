// blit_test.cpp -- colour fills, copies, BltFast, Lock and the busy rules
#include "ddraw_fixture.h"

#include <cstring>
#include <vector>

namespace {

// The surface's pixels as rows of values, for whole-picture comparisons.
std::vector<std::vector<uint16_t>> Picture(const w32::SurfaceMemory& m)
{
    std::vector<std::vector<uint16_t>> rows(m.height);
    for (int y = 0; y < m.height; ++y)
        rows[y].assign(m.pixels + (ptrdiff_t)y * m.pitch, m.pixels + (ptrdiff_t)y * m.pitch + m.width);
    return rows;
}

} // namespace

TEST_F(DDrawTest, ColourFillWritesTheRawPixelInsideTheRectangle)
{
    IDirectDrawSurface7* s = MakeSurface(0x2840, 7, 5); // odd width: pitch is wider than the row
    Fill(s, 0xF800);                                    // raw RGB565 red, not a COLORREF
    RECT inner{2, 1, 5, 3};
    Fill(s, 0x001F, &inner);
    const auto picture = Picture(Memory(s));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(in ? 0x001F : 0xF800, picture[y][x]) << x << "," << y;
        }

    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    RECT outside{5, 3, 8, 5};
    EXPECT_EQ(DDERR_INVALIDRECT, s->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    RECT inverted{4, 1, 2, 3};
    EXPECT_EQ(DDERR_INVALIDRECT, s->Blt(&inverted, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    fx.dwSize = 0;
    EXPECT_EQ(DDERR_INVALIDPARAMS, s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(0x001F, Pixel(s, 2, 1)); // failed calls changed nothing
    EXPECT_EQ(0u, s->Release());
}

TEST_F(DDrawTest, BltCopiesAndStretches)
{
    IDirectDrawSurface7* src = MakeSurface(0x2840, 3, 2);
    IDirectDrawSurface7* dst = MakeSurface(0x2840, 6, 4);
    const w32::SurfaceMemory s = Memory(src);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.pixels[y * s.pitch + x] = (uint16_t)(10 * y + x + 1);
    Fill(dst, 0);

    // Same size: a plain copy to an offset.
    RECT to{1, 1, 4, 3};
    ASSERT_EQ(DD_OK, dst->Blt(&to, src, nullptr, 0, nullptr));
    EXPECT_EQ(1, Pixel(dst, 1, 1));
    EXPECT_EQ(3, Pixel(dst, 3, 1));
    EXPECT_EQ(13, Pixel(dst, 3, 2));
    EXPECT_EQ(0, Pixel(dst, 4, 1));
    EXPECT_EQ(0, Pixel(dst, 0, 0));

    // Doubled: every source pixel becomes a 2 × 2 block.
    ASSERT_EQ(DD_OK, dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr));
    const auto picture = Picture(Memory(dst));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(10 * (y / 2) + x / 2 + 1, picture[y][x]) << x << "," << y;

    // Halved, from a source rectangle.
    RECT from{0, 0, 2, 2}, one{5, 3, 6, 4};
    ASSERT_EQ(DD_OK, dst->Blt(&one, src, &from, 0, nullptr));
    EXPECT_EQ(12, Pixel(dst, 5, 3)); // the source pixel under the destination pixel's centre

    RECT tooBig{0, 0, 4, 3};
    EXPECT_EQ(DDERR_INVALIDRECT, dst->Blt(nullptr, src, &tooBig, 0, nullptr));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dst->Blt(nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(0u, src->Release());
    EXPECT_EQ(0u, dst->Release());
}

TEST_F(DDrawTest, BltFastCopiesWithoutStretchAndCannotClip)
{
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    IDirectDrawSurface7* src = MakeSurface(0x2840, 4, 3);
    IDirectDrawSurface7* dst = MakeSurface(0x2840, 10, 8);
    Fill(src, 0x1234);
    Fill(dst, 0);
    ASSERT_EQ(DD_OK, dst->BltFast(6, 5, src, nullptr, DDBLTFAST_NOCOLORKEY));
    EXPECT_EQ(0x1234, Pixel(dst, 6, 5));
    EXPECT_EQ(0x1234, Pixel(dst, 9, 7));
    EXPECT_EQ(0, Pixel(dst, 5, 5));
    EXPECT_EQ(DDERR_INVALIDRECT, dst->BltFast(7, 5, src, nullptr, 0)); // would reach x = 11

    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    ASSERT_EQ(DD_OK, dst->SetClipper(clipper));
    Fill(src, 0x4321);
    EXPECT_EQ(DDERR_BLTFASTCANTCLIP, dst->BltFast(0, 0, src, nullptr, 0));
    EXPECT_EQ(0, Pixel(dst, 0, 0));
    ASSERT_EQ(DD_OK, dst->SetClipper(nullptr));
    EXPECT_EQ(DD_OK, dst->BltFast(0, 0, src, nullptr, 0));
    EXPECT_EQ(0x4321, Pixel(dst, 0, 0));
    EXPECT_EQ(0u, clipper->Release());
    EXPECT_EQ(0u, src->Release());
    EXPECT_EQ(0u, dst->Release());
}

// GetDC and Lock both hold the surface: one at a time, and no blits meanwhile.
TEST_F(DDrawTest, DeviceContextAndLockHoldTheSurface)
{
    IDirectDrawSurface7* s = MakeSurface(0x2840, 8, 8);
    IDirectDrawSurface7* other = MakeSurface(0x2840, 8, 8);
    HDC dc = nullptr, second = nullptr;
    ASSERT_EQ(DD_OK, s->GetDC(&dc));
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(DDERR_DCALREADYCREATED, s->GetDC(&second));
    DDSURFACEDESC2 desc = Desc(0, 0);
    EXPECT_EQ(DDERR_SURFACEBUSY, s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    EXPECT_EQ(DDERR_SURFACEBUSY, s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DDERR_SURFACEBUSY, other->Blt(nullptr, s, nullptr, 0, nullptr));
    EXPECT_EQ(DDERR_INVALIDPARAMS, s->ReleaseDC(reinterpret_cast<HDC>(0x10)));

    // What the DC draws is in the surface after ReleaseDC.
    RECT r{1, 1, 3, 3};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ASSERT_EQ(DD_OK, s->ReleaseDC(dc));
    EXPECT_EQ(DDERR_NODC, s->ReleaseDC(dc));
    EXPECT_EQ(0x001F, Pixel(s, 2, 2));

    // Lock gives the memory with its pitch; a rectangle lock starts at its corner.
    RECT corner{2, 3, 4, 5};
    ASSERT_EQ(DD_OK, s->Lock(&corner, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACEBUSY, s->GetDC(&second));
    EXPECT_EQ(DDERR_SURFACEBUSY, s->Lock(nullptr, &desc, 0, nullptr));
    static_cast<uint16_t*>(desc.lpSurface)[0] = 0x0BAD;
    static_cast<uint16_t*>(desc.lpSurface)[desc.lPitch / 2] = 0x0CAB;
    ASSERT_EQ(DD_OK, s->Unlock(nullptr));
    EXPECT_EQ(DDERR_NOTLOCKED, s->Unlock(nullptr));
    EXPECT_EQ(0x0BAD, Pixel(s, 2, 3));
    EXPECT_EQ(0x0CAB, Pixel(s, 2, 4));
    EXPECT_EQ(0u, other->Release());
    EXPECT_EQ(0u, s->Release());
}

// A DC still out when its surface goes is deleted with it.
TEST_F(DDrawTest, ReleasingASurfaceEndsItsDeviceContext)
{
    IDirectDrawSurface7* s = MakeSurface(0x2840, 8, 8);
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, s->GetDC(&dc));
    EXPECT_EQ(0u, s->Release());
    EXPECT_FALSE(MoveToEx(dc, 1, 1, nullptr));
    RECT r{0, 0, 4, 4};
    EXPECT_EQ(0, FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
}
