// clipper.cpp -- IDirectDrawClipper of the layer: the client area of one window
//
// Implemented: SetHWnd / GetHWnd (the clip list is the window's client area,
// read afresh at every blit so it follows the window), reference counting.
// Not implemented: explicit clip lists (SetClipList) — the interface has none.
#include "ddraw/clipper.h"

namespace w32::ddraw {

HRESULT Clipper::QueryInterface(REFIID riid, LPVOID* ppvObj)
{
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IDirectDrawClipper || riid == IID_IUnknown) {
        AddRef();
        *ppvObj = static_cast<IDirectDrawClipper*>(this);
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG Clipper::AddRef()
{
    return ++refs_;
}

ULONG Clipper::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT Clipper::SetHWnd(DWORD dwFlags, HWND hWnd)
{
    if (dwFlags != 0) return DDERR_INVALIDPARAMS;
    window_ = hWnd;
    return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* lphWnd)
{
    if (!lphWnd) return DDERR_INVALIDPARAMS;
    *lphWnd = window_;
    return DD_OK;
}

Clipper* Clipper::FromInterface(IDirectDrawClipper* p)
{
    return dynamic_cast<Clipper*>(p);
}

} // namespace w32::ddraw
