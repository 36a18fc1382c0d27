// recording_device.h -- a Direct3D device for tests that records what the landscape asks of it
//
// It keeps the current render states, transforms, material, light and
// viewport as a device would, and takes a snapshot of them at every draw
// call, so tests can check what was in force when something was drawn,
// whatever the order of the calls before it.
#pragma once

#include <d3d.h>

#include <map>
#include <string>
#include <vector>

// One entry per DrawIndexedPrimitive call. It keeps its own copy of the render states and material
// in force at that moment, so later Set calls cannot change what a test reads about an earlier
// draw.
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    DWORD fvf;
    DWORD vertexCount;
    DWORD indexCount;
    DWORD flags;
    std::vector<float> vertexData; // the vertices' floats as given (colour bits included)
    std::vector<WORD> indices;
    std::map<DWORD, DWORD> states; // render states in force
    D3DMATERIAL7 material;         // material in force
};

// Each Set method stores its value and each Get method reads back the last value stored. A render
// state or transform never set reads back as zero, because the maps' operator[] creates a zeroed
// entry on demand.
class RecordingDevice : public IDirect3DDevice7 {
public:
    std::vector<std::string> calls; // method names in order
    std::map<DWORD, DWORD> states;
    std::map<DWORD, D3DMATRIX> transforms;
    int viewSets = 0; // SetTransform(VIEW) calls: one per REBUILD
    D3DMATERIAL7 material{};
    D3DLIGHT7 light{};
    // Restored to 99 by Reset. Any SetLight or LightEnable call overwrites it.
    DWORD lightIndex = 99;
    BOOL lightEnabled = FALSE;
    D3DVIEWPORT7 viewport{};
    std::vector<RecordedDraw> draws;
    struct ClearCall {
        DWORD count, flags;
        D3DCOLOR color;
        float z;
        DWORD stencil;
        // Only whether a rectangle list was passed is kept, not the rectangles themselves.
        bool rects;
    };
    std::vector<ClearCall> clears;
    // A test can set these to make BeginScene or EndScene report failure. Reset puts both back to
    // D3D_OK.
    HRESULT beginResult = D3D_OK;
    HRESULT endResult = D3D_OK;

    // Always refuses, and clears the out pointer before returning.
    HRESULT QueryInterface(REFIID, LPVOID* out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the test owns the device's lifetime, so references are not counted.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    HRESULT BeginScene() override
    {
        calls.push_back("BeginScene");
        return beginResult;
    }
    HRESULT EndScene() override
    {
        calls.push_back("EndScene");
        return endResult;
    }
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override
    {
        calls.push_back("Clear");
        clears.push_back({count, flags, color, z, stencil, rects != nullptr});
        return D3D_OK;
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override
    {
        calls.push_back("SetTransform");
        transforms[type] = *matrix;
        if (type == D3DTRANSFORMSTATE_VIEW) ++viewSets;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override
    {
        *matrix = transforms[type];
        return D3D_OK;
    }
    HRESULT SetViewport(LPD3DVIEWPORT7 v) override
    {
        calls.push_back("SetViewport");
        viewport = *v;
        return D3D_OK;
    }
    HRESULT GetViewport(LPD3DVIEWPORT7 v) override
    {
        *v = viewport;
        return D3D_OK;
    }
    HRESULT SetMaterial(LPD3DMATERIAL7 m) override
    {
        calls.push_back("SetMaterial");
        material = *m;
        return D3D_OK;
    }
    HRESULT GetMaterial(LPD3DMATERIAL7 m) override
    {
        *m = material;
        return D3D_OK;
    }
    HRESULT SetLight(DWORD index, LPD3DLIGHT7 l) override
    {
        calls.push_back("SetLight");
        lightIndex = index;
        light = *l;
        return D3D_OK;
    }
    HRESULT GetLight(DWORD, LPD3DLIGHT7 l) override
    {
        *l = light;
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        calls.push_back("SetRenderState");
        states[state] = value;
        return D3D_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override
    {
        *value = states[state];
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, DWORD, LPVOID, DWORD, DWORD) override
    {
        // Logged in calls only; nothing is added to draws.
        calls.push_back("DrawPrimitive");
        return D3D_OK;
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount, LPWORD idx,
                                 DWORD indexCount, DWORD flags) override
    {
        calls.push_back("DrawIndexedPrimitive");
        RecordedDraw d{type, fvf, vertexCount, indexCount, flags, {}, {}, states, material};
        // The stride is counted in floats. Position, normal and one texture pair (D3DFVF_XYZ |
        // D3DFVF_NORMAL | D3DFVF_TEX1, which is 0x112) give 3 + 3 + 2 = 8. Every other format is
        // read as 9 floats, or 36 bytes.
        const DWORD stride = fvf == (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) ? 8 : 9;
        const float* f = static_cast<const float*>(vertices);
        // Copies vertexCount x stride floats. A colour DWORD stored among them keeps its raw bits
        // inside a float slot.
        d.vertexData.assign(f, f + vertexCount * stride);
        d.indices.assign(idx, idx + indexCount);
        draws.push_back(d);
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        calls.push_back("LightEnable");
        lightIndex = index;
        lightEnabled = enable;
        return D3D_OK;
    }
    HRESULT GetLightEnable(DWORD, BOOL* enable) override
    {
        *enable = lightEnabled;
        return D3D_OK;
    }
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* target) override
    {
        *target = nullptr;
        return E_NOTIMPL;
    }

    // Forget everything, as a fresh device.
    void Reset()
    {
        calls.clear();
        states.clear();
        transforms.clear();
        viewSets = 0;
        material = {};
        light = {};
        // Back to 99, the same value a new device starts with.
        lightIndex = 99;
        lightEnabled = FALSE;
        viewport = {};
        draws.clear();
        clears.clear();
        beginResult = D3D_OK;
        endResult = D3D_OK;
    }

    int Count(const std::string& name) const
    {
        // Counts how many times the name appears in calls. After Reset or calls.clear() the count
        // starts again from zero.
        int n = 0;
        for (const auto& c : calls) n += c == name;
        return n;
    }
};
