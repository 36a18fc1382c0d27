// direct3d_test.cpp -- IDirect3D7: the z-buffer formats it offers and CreateDevice's checks
#include "ddraw_fixture.h"

#include <vector>

namespace {

// Collects a copy of each offered format. The default stopAfter of 100 is far above the four
// offers, so only a test that lowers it ever sees CANCEL.
struct Offered {
    std::vector<DDPIXELFORMAT> formats;
    size_t stopAfter = 100; // answer CANCEL once this many have been seen
};

HRESULT WINAPI Record(LPDDPIXELFORMAT format, LPVOID context)
{
    auto* offered = static_cast<Offered*>(context);
    offered->formats.push_back(*format);
    format->dwFlags = 0; // scribbling on the offer must not change the next one
    // The count is taken after the push, so stopAfter = 2 cancels on the second offer and leaves
    // exactly two recorded.
    return offered->formats.size() >= offered->stopAfter ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

class Direct3DTest : public DDrawTest {
protected:
    void SetUp() override
    {
        DDrawTest::SetUp();
        ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)));
    }
    void TearDown() override
    {
        if (d3d) {
            // Zero means this fixture held the only reference to Direct3D. It is released before
            // the base TearDown releases DirectDraw, which Direct3D keeps alive.
            EXPECT_EQ(0u, d3d->Release());
        }
        DDrawTest::TearDown();
    }
    IDirect3D7* d3d = nullptr;
};

} // namespace

// Stencil-16 first, then pure 16, 24 and 32 bits, for every device type; a
// callback that answers CANCEL ends the enumeration at once.
TEST_F(Direct3DTest, EnumZBufferFormatsOffersStencil16First)
{
    const IID* devices[] = {&IID_IDirect3DHALDevice, &IID_IDirect3DTnLHalDevice, &IID_IDirect3DRGBDevice,
                            &IID_IDirect3DRefDevice};
    for (const IID* device : devices) {
        Offered offered;
        ASSERT_EQ(D3D_OK, d3d->EnumZBufferFormats(*device, Record, &offered));
        ASSERT_EQ(4u, offered.formats.size());
        EXPECT_EQ((DWORD)(DDPF_ZBUFFER | DDPF_STENCILBUFFER), offered.formats[0].dwFlags);
        EXPECT_EQ(16u, offered.formats[0].dwZBufferBitDepth);
        EXPECT_EQ((DWORD)DDPF_ZBUFFER, offered.formats[1].dwFlags);
        EXPECT_EQ(16u, offered.formats[1].dwZBufferBitDepth);
        EXPECT_EQ(0xFFFFu, offered.formats[1].dwZBitMask);
        EXPECT_EQ(24u, offered.formats[2].dwZBufferBitDepth);
        EXPECT_EQ(32u, offered.formats[3].dwZBufferBitDepth);
        for (const DDPIXELFORMAT& f : offered.formats) {
            EXPECT_EQ(sizeof(DDPIXELFORMAT), f.dwSize);
        }
    }
    Offered two;
    two.stopAfter = 2;
    ASSERT_EQ(D3D_OK, d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, Record, &two));
    EXPECT_EQ(2u, two.formats.size());

    // A null callback and a non-device IID are both refused, the latter before any format is
    // offered, so nothing is recorded.
    EXPECT_EQ(DDERR_INVALIDPARAMS, d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, nullptr, nullptr));
    Offered none;
    EXPECT_EQ(DDERR_INVALIDPARAMS, d3d->EnumZBufferFormats(IID_IDirectDraw7, Record, &none));
    EXPECT_TRUE(none.formats.empty());
}

// Both 16-bit offers can be created; the deeper ones are refused (the layer stores 16-bit z).
TEST_F(Direct3DTest, OfferedSixteenBitFormatsMakeZBuffers)
{
    Offered offered;
    ASSERT_EQ(D3D_OK, d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice, Record, &offered));
    for (size_t i = 0; i < offered.formats.size(); ++i) {
        SCOPED_TRACE(i);
        IDirectDrawSurface7* z = nullptr;
        // The first two offers are the stencil-16 and pure 16-bit ones, hence i < 2 expects
        // success.
        DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 0x20800, 8, 8);
        desc.ddpfPixelFormat = offered.formats[i];
        const HRESULT hr = TryCreate(desc, &z);
        EXPECT_EQ(i < 2 ? DD_OK : DDERR_INVALIDPIXELFORMAT, hr);
        if (z) {
            EXPECT_EQ(0u, z->Release());
        }
    }
}

TEST_F(Direct3DTest, CreateDeviceChecksTypeAndTarget)
{
    IDirectDrawSurface7* plain = MakeSurface(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 16, 16);
    IDirectDrawSurface7* target = MakeSurface(0x2840, 16, 16);
    IDirect3DDevice7* device = nullptr;
    // Each refusal is checked on its own: a plain offscreen surface fails on its caps, the Ramp
    // type is refused as a device, and a null target is an invalid parameter.
    EXPECT_EQ(DDERR_INVALIDCAPS, d3d->CreateDevice(IID_IDirect3DRGBDevice, plain, &device));
    EXPECT_EQ(D3DERR_INVALID_DEVICE, d3d->CreateDevice(IID_IDirect3DRampDevice, target, &device));
    EXPECT_EQ(DDERR_INVALIDPARAMS, d3d->CreateDevice(IID_IDirect3DRGBDevice, nullptr, &device));
    // Losing every surface makes the otherwise valid target fail with SURFACELOST. device must
    // still be null after all four failures, and Restore clears the loss for the real creation.
    w32::ddraw::LoseAllSurfacesNow();
    EXPECT_EQ(DDERR_SURFACELOST, d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device));
    EXPECT_EQ(nullptr, device);
    target->Restore();

    // A real device holds its render target until it goes.
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device));
    ASSERT_NE(nullptr, device);
    // One reference is left, the device's; releasing the device then drops its hold on the target.
    EXPECT_EQ(1u, target->Release());
    EXPECT_EQ(0u, device->Release());
    EXPECT_EQ(0u, plain->Release());
}
