// gdi_fixture.cpp -- a DC on a small off-screen surface, and ways to read it back
#include "gdi_fixture.h"

#include "ddraw/surface_memory.h"

#include <algorithm>
#include <cstring>

// Creates a system-memory off-screen 3D surface of kWidth by kHeight, paints every pixel of it
// including row padding with kPaper, and only then opens the DC, so each test starts with a DC on
// a blank surface.
void GdiTest::SetUp()
{
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr));
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = kWidth;
    desc.dwHeight = kHeight;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&desc, &surface, nullptr));
    ASSERT_TRUE(w32::ddraw::GetSurfaceMemory(surface, &memory));
    // Pitch counts 16-bit pixels here, as Px's indexing shows; the odd width of 41 should leave
    // padding at each row's end, which TearDown watches.
    ASSERT_GT(memory.pitch, memory.width);
    // The fill covers the whole pitch, not just kWidth, so the padding check in TearDown starts
    // from a known value.
    for (int y = 0; y < kHeight; ++y)
        std::fill(memory.pixels + y * memory.pitch, memory.pixels + (y + 1) * memory.pitch, kPaper);
    ASSERT_EQ(DD_OK, surface->GetDC(&dc));
}

void GdiTest::TearDown()
{
    // A test that gives its DC back itself sets dc to nullptr, so the DC is not released twice.
    if (dc) {
        EXPECT_EQ(DD_OK, surface->ReleaseDC(dc));
    }
    // Nothing was written into the padding at the end of the rows.
    for (int y = 0; y < kHeight; ++y)
        for (int x = kWidth; x < memory.pitch; ++x) {
            EXPECT_EQ(kPaper, memory.pixels[y * memory.pitch + x]);
        }
    // The surface is released before the DirectDraw object, and each must drop to zero references.
    if (surface) {
        EXPECT_EQ(0u, surface->Release());
    }
    if (dd) {
        EXPECT_EQ(0u, dd->Release());
    }
}

// No bounds check: x must lie in [0, kWidth) and y in [0, kHeight).
uint16_t GdiTest::Px(int x, int y) const
{
    return memory.pixels[y * memory.pitch + x];
}

std::string GdiTest::Picture(int left, int top, int right, int bottom) const
{
    std::string s;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                s += ' ';
            else
                s += Px(x, y) == kPaper ? '.' : '#';
        }
        s += '\n';
    }
    return s;
}

int GdiTest::Inked() const
{
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += Px(x, y) != kPaper;
    return n;
}

RECT GdiTest::InkBox() const
{
    // The box starts inverted, so with no ink it stays {kWidth, kHeight, 0, 0}, the empty box the
    // fill tests expect.
    RECT box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Px(x, y) != kPaper) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}
