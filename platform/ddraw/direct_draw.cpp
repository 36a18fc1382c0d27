// direct_draw.cpp -- IDirectDraw7 of the layer, and DirectDrawCreateEx
//
// Implemented:
//   DirectDrawCreateEx      default driver only (NULL, DDCREATE_HARDWAREONLY,
//                           DDCREATE_EMULATIONONLY), IID_IDirectDraw7
//   SetCooperativeLevel     DDSCL_NORMAL (with FPUSETUP / NOWINDOWCHANGES /
//                           ALLOWREBOOT), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
//                           one exclusive owner at a time
//   SetDisplayMode          640x400, 640x480, 800x600, 1024x768 at 16 bpp, in
//                           exclusive mode; the host shows the mode full screen
//   RestoreDisplayMode, RestoreAllSurfaces, GetDisplayMode
//   CreateSurface           primary (display sized), off-screen plain and
//                           3-D render targets (RGB565), z-buffers (16-bit z,
//                           with or without a stencil bit)
//   CreateClipper           window clippers
//   QueryInterface          IID_IDirectDraw7, IID_IDirect3D7 (one per object)
// Not implemented: flipping chains, textures, overlays, other pixel formats
// (DDERR_INVALIDCAPS / DDERR_INVALIDPIXELFORMAT), modes not listed above
// (DDERR_INVALIDMODE).
#include "ddraw/direct_draw.h"

#include <cstring>

#include "common/faults.h"
#include "ddraw/changed_rows.h"
#include "ddraw/clipper.h"
#include "ddraw/direct3d_entry.h"
#include "ddraw/display_state.h"
#include "common/say_once.h"
#include "ddraw/surface.h"
#include "host/host.h"

namespace w32::ddraw {
namespace {

// Serials start at 1 and are never reused, so 0 stays free to mean "no exclusive owner" in the
// shared display state, and a surface's owner serial cannot match a later object after its own
// object is deleted.
uint64_t NextSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}

struct Mode {
    DWORD width, height;
};
// The only width and height pairs SetDisplayMode accepts, each at 16 bits per pixel; any other
// pair gives DDERR_INVALIDMODE.
constexpr Mode kModes[] = {{640, 400}, {640, 480}, {800, 600}, {1024, 768}};

bool IsRgb565(const DDPIXELFORMAT& f)
{
    // An exact match: the flags must be DDPF_RGB alone, so a format that sets any further flag is
    // refused even with the 565 masks.
    return f.dwFlags == DDPF_RGB && f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0
           && f.dwBBitMask == 0x001F;
}

bool IsZ16(const DDPIXELFORMAT& f)
{
    // The stencil flag is masked off before comparing, so DDPF_ZBUFFER alone and DDPF_ZBUFFER |
    // DDPF_STENCILBUFFER both pass; the depth must still be exactly 16.
    return (f.dwFlags & ~DDPF_STENCILBUFFER) == DDPF_ZBUFFER && f.dwZBufferBitDepth == 16;
}

// Upper limit on each side of a non-primary surface; it also keeps the later casts of the
// requested width and height to int in range.
constexpr int kMaxSurfaceSide = 16384; // pixels

} // namespace

// Surfaces and the shared display state record this serial rather than a pointer to the object.
DirectDraw::DirectDraw() : serial_(NextSerial()) {}

DirectDraw::~DirectDraw()
{
    // Like the real thing, letting go of the object gives the display back.
    if (Exclusive()) {
        // Ownership is cleared first; RestoreDesktopMode acts only when a mode is set, so an
        // exclusive object that never called SetDisplayMode just gives up ownership.
        Display().exclusiveOwner = 0;
        RestoreDesktopMode();
    }
}

bool DirectDraw::Exclusive() const
{
    // Another object cannot take this away, since its exclusive request fails while this serial
    // holds the display.
    return Display().exclusiveOwner == serial_;
}

HRESULT DirectDraw::QueryInterface(REFIID riid, LPVOID* ppvObj)
{
    HRESULT hr;
    // When FaultDue reports a fault due for this call, its HRESULT is returned before any argument
    // is checked or any state changes.
    if (FaultDue("QueryInterface", &hr)) return hr;
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IDirectDraw7 || riid == IID_IUnknown) {
        AddRef();
        *ppvObj = static_cast<IDirectDraw7*>(this);
        return S_OK;
    }
    // At most one IDirect3D7 exists per object: the first query makes it with one reference for
    // the caller, and later queries add a reference to the same one. Direct3DGone clears the
    // pointer when it goes, so a later query makes a fresh one.
    if (riid == IID_IDirect3D7) {
        if (direct3d_)
            direct3d_->AddRef();
        else
            direct3d_ = NewDirect3D(this);
        *ppvObj = direct3d_;
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG DirectDraw::AddRef()
{
    return ++refs_;
}

ULONG DirectDraw::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT DirectDraw::CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper, IUnknown* pUnkOuter)
{
    HRESULT hr;
    if (FaultDue("CreateClipper", &hr)) return hr;
    if (!lplpDDClipper || dwFlags != 0) return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    *lplpDDClipper = new Clipper();
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* lplpDDSurface, IUnknown* pUnkOuter)
{
    HRESULT hr;
    if (FaultDue("CreateSurface", &hr)) return hr;
    if (!desc || !lplpDDSurface || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;

    // Without DDSD_CAPS the caps count as empty, which later becomes an off-screen plain surface
    // in video memory.
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    const DWORD known = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY
                        | DDSCAPS_LOCALVIDMEM | DDSCAPS_3DDEVICE | DDSCAPS_ZBUFFER;
    // Any bit outside the known set, such as a flip, texture or overlay cap, is refused.
    if (caps & ~known) {
        SayOnce("CreateSurface of flipping chains, textures and overlays is not supported");
        return DDERR_INVALIDCAPS;
    }
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    // The memory location only changes the caps the surface reports; every surface keeps its
    // pixels in ordinary memory.
    if (!(caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY))) caps |= DDSCAPS_VIDEOMEMORY;
    const bool hasFormat = (desc->dwFlags & DDSD_PIXELFORMAT) != 0;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_ZBUFFER)) return DDERR_INVALIDCAPS;
        // The primary is the display itself: its size and format are not the program's to choose.
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
        // A primary needs a cooperative level first, and each DirectDraw object may own one
        // primary, found by scanning every live surface for this object's serial.
        if (cooperativeLevel_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
        for (Surface* s : Surface::Live())
            if (s->IsPrimary() && s->ownerSerial() == serial_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        // Sized by the mode when SetDisplayMode is in force, else by the host desktop; after
        // SetDisplayMode(800, 600, 16, 0, 0) the primary is 800 x 600.
        int width = 0, height = 0;
        DisplaySize(&width, &height);
        *lplpDDSurface = new Surface(caps, width, height, Rgb565Format(), serial_);
        return DD_OK;
    }

    // Non-primary surfaces must give both width and height.
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide
        || desc->dwHeight > kMaxSurfaceSide)
        return DDERR_INVALIDPARAMS;
    const int width = (int)desc->dwWidth, height = (int)desc->dwHeight;

    if (caps & DDSCAPS_ZBUFFER) {
        // A z-buffer cannot also be a render target or an off-screen plain surface.
        if (caps & (DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN)) return DDERR_INVALIDCAPS;
        // A z-buffer has no default format; 16-bit depth is the only one the layer stores.
        if (!hasFormat || !IsZ16(desc->ddpfPixelFormat)) {
            // The message is written only when a z-buffer format of another depth was asked for; a
            // missing or non-z format fails without it.
            if (hasFormat && (desc->ddpfPixelFormat.dwFlags & DDPF_ZBUFFER))
                SayOnce("z-buffers deeper than 16 bits is not supported");
            return DDERR_INVALIDPIXELFORMAT;
        }
        DDPIXELFORMAT format = desc->ddpfPixelFormat;
        // dwSize is set because this stored format is what GetSurfaceDesc hands back.
        format.dwSize = sizeof(DDPIXELFORMAT);
        *lplpDDSurface = new Surface(caps, width, height, format, serial_);
        return DD_OK;
    }

    // Without DDSD_PIXELFORMAT the surface is RGB565 anyway.
    if (hasFormat && !IsRgb565(desc->ddpfPixelFormat)) {
        SayOnce("surface pixel formats other than RGB565 is not supported");
        return DDERR_INVALIDPIXELFORMAT;
    }
    // Caps of 0 end here as DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY.
    if (!(caps & DDSCAPS_3DDEVICE)) caps |= DDSCAPS_OFFSCREENPLAIN;
    *lplpDDSurface = new Surface(caps, width, height, Rgb565Format(), serial_);
    return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags)
{
    HRESULT hr;
    if (FaultDue("SetCooperativeLevel", &hr)) return hr;
    const DWORD known =
        DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP;
    if (dwFlags & ~known) return DDERR_INVALIDPARAMS;
    const bool normal = (dwFlags & DDSCL_NORMAL) != 0;
    const bool exclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
    const bool fullScreen = (dwFlags & DDSCL_FULLSCREEN) != 0;
    // Exactly one of NORMAL and EXCLUSIVE, with FULLSCREEN present exactly when EXCLUSIVE is:
    // NORMAL and EXCLUSIVE | FULLSCREEN pass; EXCLUSIVE alone or NORMAL | FULLSCREEN fail.
    if (normal == exclusive || exclusive != fullScreen) return DDERR_INVALIDPARAMS;

    DisplayState& display = Display();
    if (exclusive) {
        if (!hWnd || !IsWindow(hWnd)) return DDERR_INVALIDPARAMS;
        // The current holder asking again succeeds; any other object fails while the display is
        // held.
        if (display.exclusiveOwner != 0 && display.exclusiveOwner != serial_) return DDERR_EXCLUSIVEMODEALREADYSET;
        display.exclusiveOwner = serial_;
    } else if (Exclusive()) {
        display.exclusiveOwner = 0;
        RestoreDesktopMode();
    }
    // Recorded at both levels; a primary with no clipper window shows in this window.
    display.window = hWnd;
    cooperativeLevel_ = dwFlags;
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate, DWORD dwFlags)
{
    HRESULT hr;
    if (FaultDue("SetDisplayMode", &hr)) return hr;
    bool listed = false;
    // Width and height must match the same entry.
    for (const Mode& m : kModes) listed |= (m.width == dwWidth && m.height == dwHeight);
    // The refresh rate may be 0 for the default, or 60.
    if (!listed || dwBPP != 16 || (dwRefreshRate != 0 && dwRefreshRate != 60) || dwFlags != 0) return DDERR_INVALIDMODE;
    if (cooperativeLevel_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    if (!Exclusive()) {
        SayOnce("SetDisplayMode without exclusive mode is not supported");
        return DDERR_NOEXCLUSIVEMODE;
    }
    DisplayState& display = Display();
    // Asking again for the mode already in force returns DD_OK without touching the host or losing
    // surfaces.
    const bool change = !display.modeSet || display.modeWidth != (int)dwWidth || display.modeHeight != (int)dwHeight;
    if (!change) return DD_OK;
    // When the host refuses full screen, the display state stays as it was.
    if (!host::Current().EnterFullScreen((int)dwWidth, (int)dwHeight)) return DDERR_INVALIDMODE;
    // Surfaces made for the old mode are gone, as on a real mode switch.
    LoseAllSurfacesNow();
    // The mode is recorded only after the switch, so the next primary and GetDisplayMode take the
    // new size.
    display.modeSet = true;
    display.modeWidth = (int)dwWidth;
    display.modeHeight = (int)dwHeight;
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode()
{
    // Refused only while another object holds exclusive mode; with no owner any object may call
    // it, and nothing happens when no mode is set.
    if (Display().exclusiveOwner != 0 && !Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    RestoreDesktopMode();
    return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces()
{
    // Only this object's lost surfaces are restored, in live-list order; the first failing Restore
    // stops the loop and its error is returned, leaving later surfaces lost.
    for (Surface* s : Surface::Live())
        if (s->ownerSerial() == serial_ && s->lost()) {
            const HRESULT hr = s->Restore();
            if (FAILED(hr)) return hr;
        }
    return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc)
{
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    int width = 0, height = 0;
    DisplaySize(&width, &height);
    std::memset(desc, 0, sizeof(DDSURFACEDESC2));
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc->dwWidth = (DWORD)width;
    desc->dwHeight = (DWORD)height;
    // Two bytes per RGB565 pixel: a display 640 wide reports a pitch of 1280.
    desc->lPitch = width * 2;
    desc->dwRefreshRate = 60;
    desc->ddpfPixelFormat = Rgb565Format();
    return DD_OK;
}

} // namespace w32::ddraw

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID* lpGuid, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter)
{
    HRESULT hr;
    if (w32::FaultDue("DirectDrawCreateEx", &hr)) return hr;
    // Only IID_IDirectDraw7 can be created.
    if (!lplpDD || iid != IID_IDirectDraw7) return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    // NULL or either special value picks the default driver; any other GUID is refused.
    if (lpGuid && lpGuid != DDCREATE_HARDWAREONLY && lpGuid != DDCREATE_EMULATIONONLY)
        return DDERR_INVALIDDIRECTDRAWGUID;
    // A bad W32_CHANGED_ROWS stops the program here, before its first picture.
    (void)w32::ddraw::ChangedRowsEnabled();
    *lplpDD = static_cast<IDirectDraw7*>(new w32::ddraw::DirectDraw());
    return DD_OK;
}
