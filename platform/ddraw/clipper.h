// clipper.h -- IDirectDrawClipper of the layer: the client area of one window
#pragma once

#include <ddraw.h>

namespace w32::ddraw {

class Clipper final : public IDirectDrawClipper {
public:
    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) override;
    HRESULT GetHWnd(HWND* lphWnd) override;

    HWND window() const { return window_; }

    static Clipper* FromInterface(IDirectDrawClipper* p);

private:
    ULONG refs_ = 1;
    HWND window_ = nullptr;
};

} // namespace w32::ddraw
