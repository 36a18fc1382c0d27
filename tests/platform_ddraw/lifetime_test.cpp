// lifetime_test.cpp -- reference counts, clipper ownership, attachments, injected faults
#include "ddraw_fixture.h"

#include <cstring>

namespace {

// Takes only the offer whose flags are exactly DDPF_ZBUFFER with depth 16, so the stencil-16 offer
// that comes first is passed over. The match is copied into context, which must hold a
// DDPIXELFORMAT, and CANCEL stops the enumeration there.
HRESULT WINAPI TakePure16(LPDDPIXELFORMAT format, LPVOID context)
{
    if (format->dwFlags == DDPF_ZBUFFER && format->dwZBufferBitDepth == 16) {
        std::memcpy(context, format, sizeof(DDPIXELFORMAT));
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

} // namespace

// The display objects made the way the editor makes them, in a window, and
// released in its order: the device, the three surfaces, Direct3D, DirectDraw. Every
// Release returns 0 (the attached z-buffer's extra reference goes with the
// back buffer, the clipper's with the primary).
TEST_F(DDrawTest, DisplayObjectsReleaseToZeroInTheEditorsOrder)
{
    HWND window = MakeWindow(100, 100, 320, 240);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x808));
    IDirectDrawSurface7* primary = MakePrimary(0x4200);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    clipper->SetHWnd(0, window);
    primary->SetClipper(clipper);
    // One reference is left because SetClipper gave the primary its own.
    EXPECT_EQ(1u, clipper->Release());
    IDirectDrawSurface7* back = MakeSurface(0x6040, 320, 240);
    IDirect3D7* d3d = nullptr;
    ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)));
    DDPIXELFORMAT found;
    std::memset(&found, 0, sizeof(found));
    ASSERT_EQ(D3D_OK, d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, TakePure16, &found));
    IDirectDrawSurface7* z = MakeSurface(0x24000, 320, 240, &found);
    ASSERT_NE(nullptr, z);
    // Attaching gives the back buffer a reference on z, which is why z's final Release still
    // returns 0 once the back buffer is gone.
    ASSERT_EQ(DD_OK, back->AddAttachedSurface(z));
    EXPECT_EQ(z, w32::ddraw::GetAttachedZBuffer(back));
    IDirect3DDevice7* device = nullptr;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(IID_IDirect3DHALDevice, back, &device));

    // The primary holds the only reference on the clipper now.
    IDirectDrawClipper* held = nullptr;
    // GetClipper hands back an added reference, so releasing it returns the count to 1.
    ASSERT_EQ(DD_OK, primary->GetClipper(&held));
    EXPECT_EQ(clipper, held);
    EXPECT_EQ(1u, held->Release());

    // The device goes first because it holds the back buffer as its render target.
    EXPECT_EQ(0u, device->Release());
    EXPECT_EQ(0u, primary->Release());
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, z->Release());
    EXPECT_EQ(0u, d3d->Release());
    EXPECT_EQ(0u, dd->Release());
    // Without this, TearDown would release the freed object a second time.
    dd = nullptr;
}

// Direct3D is one object per DirectDraw object and keeps it alive.
TEST_F(DDrawTest, Direct3DIsSharedAndHoldsDirectDraw)
{
    IDirect3D7* a = nullptr;
    IDirect3D7* b = nullptr;
    ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&a)));
    ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&b)));
    EXPECT_EQ(a, b);
    // a and b are one object holding two references, so dropping b leaves 1.
    EXPECT_EQ(1u, b->Release());
    EXPECT_EQ(1u, dd->Release()); // Direct3D still holds it
    IDirectDraw7* back = nullptr;
    // Asking Direct3D for DirectDraw returns the same object with an added reference, which the
    // next check gives back.
    ASSERT_EQ(DD_OK, a->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(dd, back);
    EXPECT_EQ(1u, back->Release());
    // Direct3D's last release also drops its hold on DirectDraw, so dd is gone and must not reach
    // TearDown.
    EXPECT_EQ(0u, a->Release());
    dd = nullptr;

    IDirectDraw7* fresh = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&fresh), IID_IDirectDraw7, nullptr));
    // The non-null starting value shows that the failed QueryInterface writes null to its output,
    // as COM requires.
    void* nothing = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(E_NOINTERFACE, fresh->QueryInterface(IID_IDirect3DHALDevice, &nothing));
    EXPECT_EQ(nullptr, nothing);
    EXPECT_EQ(0u, fresh->Release());
}

TEST_F(DDrawTest, AddAttachedSurfaceTakesOneMatchingZBuffer)
{
    const DDPIXELFORMAT z16 = ZFormat(16);
    IDirectDrawSurface7* target = MakeSurface(0x2840, 32, 32);
    IDirectDrawSurface7* z = MakeSurface(0x20800, 32, 32, &z16);
    IDirectDrawSurface7* small = MakeSurface(0x20800, 16, 16, &z16);
    IDirectDrawSurface7* plain = MakeSurface(0x2840, 32, 32);
    // The refusals in turn: a surface that is not a z-buffer, a z-buffer of another size, null,
    // and then the same z-buffer attached twice.
    EXPECT_EQ(DDERR_CANNOTATTACHSURFACE, target->AddAttachedSurface(plain));
    EXPECT_EQ(DDERR_CANNOTATTACHSURFACE, target->AddAttachedSurface(small));
    EXPECT_EQ(DDERR_INVALIDPARAMS, target->AddAttachedSurface(nullptr));
    EXPECT_EQ(DD_OK, target->AddAttachedSurface(z));
    EXPECT_EQ(DDERR_SURFACEALREADYATTACHED, target->AddAttachedSurface(z));
    // AddRef reports the count after adding, so 3 proves the target took exactly one reference and
    // the refused second attach took none.
    EXPECT_EQ(3u, z->AddRef()); // ours, the target's, this one
    z->Release();
    EXPECT_EQ(nullptr, w32::ddraw::GetAttachedZBuffer(plain));
    EXPECT_EQ(0u, plain->Release());
    EXPECT_EQ(0u, small->Release());
    // What remains is the target's reference.
    EXPECT_EQ(1u, z->Release());
    EXPECT_EQ(0u, target->Release()); // and the z-buffer goes with it
}

// Every operation that the layer lets a script make fail does so once, with
// the given result, and then works again.
TEST_F(DDrawTest, InjectedFaultsHitTheNamedOperationOnce)
{
    // Any HRESULT other than DD_OK would do. The checks only compare that the armed call returns
    // it unchanged.
    const HRESULT bad = (HRESULT)0x88760123;
    HWND window = MakeWindow(0, 0, 320, 240);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x2840, 32, 32);
    const DDPIXELFORMAT z16 = ZFormat(16);
    IDirectDrawSurface7* z = MakeSurface(0x20800, 32, 32, &z16);
    IDirect3D7* d3d = nullptr;
    ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)));
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    DDPIXELFORMAT found;

    // Every case takes the same set of shared objects and uses only those it needs, so one loop
    // can call them all. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* operation;
        HRESULT (*call)
        (IDirectDraw7*, IDirectDrawSurface7*, IDirectDrawSurface7*, IDirectDrawSurface7*, IDirect3D7*, DDBLTFX*,
         DDPIXELFORMAT*);
    };
    using S = IDirectDrawSurface7*;
    const Case cases[] = {
        {"DirectDrawCreateEx",
         [](IDirectDraw7*, S, S, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) {
             IDirectDraw7* other = nullptr;
             HRESULT hr = DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&other), IID_IDirectDraw7, nullptr);
             // Objects made inside a case are released at once, so the final Release counts below
             // still reach zero.
             if (other) other->Release();
             return hr;
         }},
        {"SetCooperativeLevel", [](IDirectDraw7* t, S, S, S, IDirect3D7*, DDBLTFX*,
                                   DDPIXELFORMAT*) { return t->SetCooperativeLevel(nullptr, DDSCL_NORMAL); }},
        {"CreateSurface",
         [](IDirectDraw7* t, S, S, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) {
             IDirectDrawSurface7* s = nullptr;
             DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x2840, 4, 4);
             HRESULT hr = t->CreateSurface(&d, &s, nullptr);
             if (s) s->Release();
             return hr;
         }},
        {"CreateClipper",
         [](IDirectDraw7* t, S, S, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) {
             IDirectDrawClipper* c = nullptr;
             HRESULT hr = t->CreateClipper(0, &c, nullptr);
             if (c) c->Release();
             return hr;
         }},
        {"QueryInterface",
         [](IDirectDraw7* t, S, S, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) {
             IDirect3D7* other = nullptr;
             HRESULT hr = t->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&other));
             if (other) other->Release();
             return hr;
         }},
        {"EnumZBufferFormats",
         [](IDirectDraw7*, S, S, S, IDirect3D7* d, DDBLTFX*, DDPIXELFORMAT* f) {
             return d->EnumZBufferFormats(IID_IDirect3DRGBDevice, TakePure16, f);
         }},
        {"AddAttachedSurface",
         [](IDirectDraw7*, S, S b, S z, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) { return b->AddAttachedSurface(z); }},
        {"GetDC",
         [](IDirectDraw7*, S, S b, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) {
             HDC dc = nullptr;
             HRESULT hr = b->GetDC(&dc);
             // ReleaseDC runs only when GetDC actually set dc.
             if (dc) b->ReleaseDC(dc);
             return hr;
         }},
        {"Blt", [](IDirectDraw7*, S, S b, S, IDirect3D7*, DDBLTFX* fx,
                   DDPIXELFORMAT*) { return b->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, fx); }},
        {"BltFast", [](IDirectDraw7*, S p, S b, S, IDirect3D7*, DDBLTFX*,
                       DDPIXELFORMAT*) { return p->BltFast(0, 0, b, nullptr, 0); }},
        {"Restore", [](IDirectDraw7*, S p, S, S, IDirect3D7*, DDBLTFX*, DDPIXELFORMAT*) { return p->Restore(); }},
    };
    // The second call proves the fault was used up, because the same operation with the same
    // arguments now succeeds. After its successful call, the AddAttachedSurface case leaves z
    // attached to back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        w32::FailNext(c.operation, bad);
        EXPECT_EQ(bad, c.call(dd, primary, back, z, d3d, &fx, &found));
        EXPECT_EQ(DD_OK, c.call(dd, primary, back, z, d3d, &fx, &found));
    }
    // A failed SetDisplayMode leaves the mode alone.
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, 0x13));
    w32::FailNext("SetDisplayMode", bad);
    EXPECT_EQ(bad, dd->SetDisplayMode(800, 600, 16, 0, 0));
    DDSURFACEDESC2 mode = Desc(0, 0);
    dd->GetDisplayMode(&mode);
    EXPECT_EQ(1024u, mode.dwWidth);
    EXPECT_EQ(DD_OK, dd->SetDisplayMode(800, 600, 16, 0, 0));

    // Direct3D is released first, while the fixture still holds dd. Back's Release also drops its
    // reference on z, leaving z's own reference as the last.
    EXPECT_EQ(0u, d3d->Release());
    EXPECT_EQ(0u, primary->Release());
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, z->Release());
}
