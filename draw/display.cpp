// display.cpp -- DisplayMode and the DirectDraw / Direct3D objects: creation, restore, release
//
// Sections: the shared objects; FindZBufferFormat; CreateDisplay (window, log
// line, DirectDraw, surfaces, Direct3D, device); ReleaseDisplay;
// RestoreDisplay; RecreateDisplay.
#include "draw/display.h"

#include "app/device_ready.h"
#include "app/log.h"
#include "app/main_window.h"
#include "draw/device_label.h"

#include <stdio.h>
#include <string.h>

IDirectDraw7* DD = nullptr;
IDirectDrawSurface7* DDSPrimary = nullptr;
IDirectDrawSurface7* DDSBackBuffer = nullptr;
IDirectDrawSurface7* DDSZBuffer = nullptr;
IDirect3D7* D3D = nullptr;
IDirect3DDevice7* D3DDevice = nullptr;
RECT clientRect = {0, 0, 0, 0};

static const char* const MODULE = "draw";

HRESULT CALLBACK FindZBufferFormat(DDPIXELFORMAT* offered, void* record)
{
    // Only a pure z-buffer of the requested depth: a stencil part would be
    // memory and bandwidth the landscape never uses.
    if (offered->dwFlags == DDPF_ZBUFFER && offered->dwZBufferBitDepth == displayMode.depth) {
        memcpy(record, offered, sizeof(DDPIXELFORMAT));
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

// Surface placement by device type: only the HAL device asks for the primary
// surface in video memory; both hardware devices render in video memory; the
// software devices keep everything in system memory.
static DWORD PrimaryCaps()
{
    if (displayMode.deviceGuid == IID_IDirect3DHALDevice) return DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    return DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY;
}

static bool HardwareDevice()
{
    return displayMode.deviceGuid == IID_IDirect3DHALDevice || displayMode.deviceGuid == IID_IDirect3DTnLHalDevice;
}

static DWORD BackBufferCaps()
{
    return DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | (HardwareDevice() ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
}

static DWORD ZBufferCaps()
{
    return DDSCAPS_ZBUFFER | (HardwareDevice() ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
}

void UpdateClientRect()
{
    POINT origin = {0, 0};
    GetClientRect(mainWindow, &clientRect);
    ClientToScreen(mainWindow, &origin);
    clientRect.left += origin.x;
    clientRect.right += origin.x;
    clientRect.top += origin.y;
    clientRect.bottom += origin.y;
}

// Style and placement of the window for the mode; a window is centred so that
// its client area comes out at exactly width x height.
static void PlaceWindow()
{
    LONG style;
    int left = 0, top = 0, outerWidth = displayMode.width, outerHeight = displayMode.height;
    if (displayMode.fullScreen) {
        style = (LONG)WS_POPUP;
    } else {
        style = (LONG)(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        outerWidth = displayMode.width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        outerHeight = displayMode.height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    }
    SetWindowLongA(mainWindow, GWL_STYLE, style);
    SetWindowPos(mainWindow, HWND_TOP, left, top, outerWidth, outerHeight, 0);
    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
}

// Writes the failure report of a creation step and passes its result on.
static int32_t Failed(const char* operation, HRESULT result, int line)
{
    ReportFailure(operation, (int32_t)result, MODULE, line);
    return (int32_t)result;
}

int32_t CreateDisplay()
{
    // A window is kept only when both sides are strictly smaller than the desktop.
    if (!displayMode.fullScreen && (displayMode.width >= screenWidth || displayMode.height >= screenHeight))
        displayMode.fullScreen = 1;

    PlaceWindow();

    char line[128];
    snprintf(line, sizeof line, "Display: %dx%dx%d - %s - %s\r\n", displayMode.width, displayMode.height,
             displayMode.depth, DeviceLogLabel(displayMode.deviceGuid),
             displayMode.fullScreen ? "Full Screen" : "Windowed");
    WriteLog(line);

    HRESULT result = DirectDrawCreateEx(nullptr, (void**)&DD, IID_IDirectDraw7, nullptr);
    if (FAILED(result)) return Failed("DirectDrawCreateEx", result, 78);

    const DWORD level = displayMode.fullScreen ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE)
                                               : (DDSCL_NORMAL | DDSCL_FPUSETUP);
    result = DD->SetCooperativeLevel(mainWindow, level);
    if (FAILED(result)) return Failed("SetCooperativeLevel", result, 82);

    if (displayMode.fullScreen) {
        result = DD->SetDisplayMode(displayMode.width, displayMode.height, displayMode.depth, 0, 0);
        if (FAILED(result)) return Failed("SetDisplayMode", result, 87);
    }

    // One description record serves all three surfaces. Its size is the
    // compiled one: a 64-bit build widens it through lpSurface.
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = PrimaryCaps();
    result = DD->CreateSurface(&desc, &DDSPrimary, nullptr);
    if (FAILED(result)) return Failed("CreateSurface DDSPrimary", result, 103);

    if (!displayMode.fullScreen) {
        IDirectDrawClipper* clipper = nullptr;
        result = DD->CreateClipper(0, &clipper, nullptr);
        if (FAILED(result)) return Failed("CreateClipper", result, 109);
        clipper->SetHWnd(0, mainWindow);
        DDSPrimary->SetClipper(clipper);
        // From here the primary surface holds the only reference.
        clipper->Release();
        UpdateClientRect();
    }

    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = displayMode.width;
    desc.dwHeight = displayMode.height;
    desc.ddsCaps.dwCaps = BackBufferCaps();
    result = DD->CreateSurface(&desc, &DDSBackBuffer, nullptr);
    if (FAILED(result)) return Failed("CreateSurface DDSBackBuffer", result, 136);

    result = DD->QueryInterface(IID_IDirect3D7, (void**)&D3D);
    if (FAILED(result)) return Failed("QueryInterface IDirect3D7", result, 139);

    DDPIXELFORMAT zFormat;
    memset(&zFormat, 0, sizeof zFormat);
    result = D3D->EnumZBufferFormats(displayMode.deviceGuid, FindZBufferFormat, &zFormat);
    if (FAILED(result)) return Failed("EnumZBufferFormats", result, 143);
    // No pure z format of the depth sought: there is nothing valid to create,
    // so the search itself counts as the failing step.
    if (zFormat.dwFlags != DDPF_ZBUFFER) return Failed("EnumZBufferFormats", DDERR_INVALIDPIXELFORMAT, 143);

    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = zFormat;
    desc.ddsCaps.dwCaps = ZBufferCaps();
    result = DD->CreateSurface(&desc, &DDSZBuffer, nullptr);
    if (FAILED(result)) return Failed("CreateSurface DDSZBuffer", result, 155);

    result = DDSBackBuffer->AddAttachedSurface(DDSZBuffer);
    if (FAILED(result)) return Failed("AddAttachedSurface DDSZBuffer", result, 158);

    result = D3D->CreateDevice(displayMode.deviceGuid, DDSBackBuffer, &D3DDevice);
    if (FAILED(result)) return Failed("Create Device D3DDevice", result, 161);

    return 0;
}

// Releases one object; a count left over means someone still holds it.
template <typename T>
static void ReleaseObject(T*& object, const char* name, int line)
{
    if (!object) return;
    ULONG count = object->Release();
    object = nullptr;
    if (count != 0 && name) ReportRelease(name, count, MODULE, line);
}

int32_t ReleaseDisplay()
{
    if (DD) DD->SetCooperativeLevel(mainWindow, DDSCL_NORMAL);
    ReleaseObject(D3DDevice, "D3DDevice", 170);
    ReleaseObject(DDSPrimary, "DDSPrimary", 171);
    ReleaseObject(DDSBackBuffer, "DDSBackBuffer", 172);
    ReleaseObject(DDSZBuffer, "DDSZBuffer", 173);
    // The Direct3D interface shares the DirectDraw object's count; its own
    // figure says nothing and is not reported.
    ReleaseObject(D3D, nullptr, 0);
    ReleaseObject(DD, "DD", 185);
    return 0;
}

int32_t RestoreDisplay()
{
    HRESULT result = DDSPrimary->Restore();
    if (FAILED(result)) return (int32_t)result;
    DDSBackBuffer->Restore();
    DDSZBuffer->Restore();
    return 0;
}

int32_t RecreateDisplay()
{
    ReleaseDisplay();
    int32_t result = CreateDisplay();
    if (result < 0) {
        ReleaseDisplay();
        return result;
    }
    NotifyDeviceReady();
    return 0;
}
