// surface_device_test.cpp -- the device made by IDirect3D7::CreateDevice over DirectDraw surfaces
#include <gtest/gtest.h>

#include <d3d.h>
#include <ddraw.h>
#include <w32_layer.h>

#include <string.h>

#include "ddraw/surface_memory.h"

namespace {

// SetUp gives each test a DirectDraw object at the normal cooperative level and its IDirect3D7
// interface. TearDown releases both, then clears armed failures and resets the layer, so a pending
// FailNext or a lost surface cannot reach the next test.
class SurfaceDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (void**)&dd, IID_IDirectDraw7, nullptr), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, (void**)&d3d), DD_OK);
    }
    void TearDown() override
    {
        // An ASSERT that fails in SetUp can leave either pointer null.
        if (d3d) d3d->Release();
        if (dd) dd->Release();
        w32::ClearFailures();
        w32::ResetLayer();
    }

    IDirectDrawSurface7* Target(int w, int h)
    {
        DDSURFACEDESC2 d;
        memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        d.dwWidth = (DWORD)w;
        d.dwHeight = (DWORD)h;
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    IDirectDrawSurface7* ZBuffer(int w, int h)
    {
        DDSURFACEDESC2 d;
        memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        // A 16-bit system-memory depth surface with mask 0xFFFF, so each depth is read below as
        // one 16-bit word per pixel.
        d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
        d.dwWidth = (DWORD)w;
        d.dwHeight = (DWORD)h;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
        d.ddpfPixelFormat.dwZBufferBitDepth = 16;
        d.ddpfPixelFormat.dwZBitMask = 0xFFFF;
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    IDirectDraw7* dd = nullptr;
    IDirect3D7* d3d = nullptr;
};

TEST_F(SurfaceDevice, DrawsIntoTheSurfaceAndItsZBuffer)
{
    IDirectDrawSurface7* target = Target(16, 16);
    IDirectDrawSurface7* z = ZBuffer(16, 16);
    // The depth surface is attached before CreateDevice, and the test then expects ZENABLE to read
    // TRUE, meaning the device takes up an attached depth buffer when it is created.
    ASSERT_EQ(target->AddAttachedSurface(z), DD_OK);
    IDirect3DDevice7* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device), D3D_OK);
    DWORD zenable = 0;
    device->GetRenderState(D3DRENDERSTATE_ZENABLE, &zenable);
    EXPECT_EQ(zenable, (DWORD)D3DZB_TRUE);

    // The depth clear value 1.0 is expected to be stored as 0xFFFF, the top of the 16-bit range.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00007CF0, 1.0f, 0), D3D_OK);
    w32::SurfaceMemory color, depth;
    ASSERT_TRUE(w32::ddraw::GetSurfaceMemory(target, &color));
    ASSERT_TRUE(w32::ddraw::GetSurfaceMemory(z, &depth));
    EXPECT_EQ(color.pixels[5 * color.pitch + 5], 0x03FD); // 0x007CF0 in RGB565: 0, 31, 29
    EXPECT_EQ(depth.pixels[5 * depth.pitch + 5], 0xFFFF);

    struct V {
        float x, y, z;
        DWORD c;
    } tri[3] = {{-1, 1, 0.5f, 0xFF0000}, {1, 1, 0.5f, 0xFF0000}, {-1, -1, 0.5f, 0xFF0000}};
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, tri, 3, 0), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    // Red 0xFF0000 in RGB565 is 31, 0, 0, which is 0xF800; z 0.5 is stored as 32768, half of the
    // 16-bit range.
    EXPECT_EQ(color.pixels[2 * color.pitch + 2], 0xF800);
    EXPECT_EQ(depth.pixels[2 * depth.pitch + 2], 32768);

    IDirectDrawSurface7* back = nullptr;
    // GetRenderTarget adds a reference; without the Release at the next step, the target's count
    // at the end would not reach zero.
    ASSERT_EQ(device->GetRenderTarget(&back), D3D_OK);
    EXPECT_EQ(back, target);
    back->Release();

    // The device must hold the last reference to itself. After the depth surface is released, the
    // target reaching zero shows that the device dropped its own reference to it.
    EXPECT_EQ(device->Release(), 0u);
    z->Release();
    EXPECT_EQ(target->Release(), 0u) << "the device gave back its reference";
}

TEST_F(SurfaceDevice, NoZBufferMeansNoDepthTest)
{
    IDirectDrawSurface7* target = Target(8, 8);
    IDirect3DDevice7* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target, &device), D3D_OK);
    // The value starts at 1 so that a GetRenderState that writes nothing cannot pass for FALSE.
    DWORD zenable = 1;
    device->GetRenderState(D3DRENDERSTATE_ZENABLE, &zenable);
    EXPECT_EQ(zenable, (DWORD)D3DZB_FALSE);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_ZBUFFER_NOTPRESENT);
    device->Release();
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(SurfaceDevice, LostTargetAndInjectedFaults)
{
    IDirectDrawSurface7* target = Target(8, 8);
    IDirect3DDevice7* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device), D3D_OK);
    // After every surface is lost, Clear and BeginScene report DDERR_SURFACELOST until the target
    // is restored.
    w32::LoseAllSurfaces();
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), DDERR_SURFACELOST);
    EXPECT_EQ(device->BeginScene(), DDERR_SURFACELOST);
    ASSERT_EQ(target->Restore(), DD_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);

    // FailNext arms a single failure for the named call, so the BeginScene after it succeeds.
    w32::FailNext("BeginScene", DDERR_GENERIC);
    EXPECT_EQ(device->BeginScene(), DDERR_GENERIC);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    w32::FailNext("EndScene", DDERR_SURFACELOST);
    EXPECT_EQ(device->EndScene(), DDERR_SURFACELOST);
    EXPECT_EQ(device->BeginScene(), D3D_OK) << "a failed EndScene still closes the scene";
    EXPECT_EQ(device->EndScene(), D3D_OK);
    device->Release();
    target->Release();
}

} // namespace
