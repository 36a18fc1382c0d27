// frame_reuse_test.cpp -- a frame given back instead of drawn again cannot be told from one drawn
//
// A seeded run of frames over a surface with a z-buffer, drawn once with the
// reuse off and once with it on: every frame's colour and depth, and every
// read in the middle of a frame, must be the same. Frames mostly repeat the
// last one (so reuse happens); between frames and between the calls of a
// frame the run writes over the surfaces (GDI, Lock, Blt), loses and restores
// them, switches the raster family, makes a new device, changes the mesh, the
// settings or the viewport, and clears only colour, a rectangle or nothing. Most frames
// begin, as the editor's do, with a colour fill of the whole target: by Blt in
// the run with reuse (the surface holds it back, a given-back frame covers
// it), written pixel by pixel through Lock in the run without.
//
// QM_REUSE_FRAMES sets the number of frames (default 400; a long run takes
// more), QM_REUSE_SEED the seed (default 5). A failure names the frame.
#include <gtest/gtest.h>

#include <d3d.h>
#include <ddraw.h>
#include <windows.h>
#include <w32_layer.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "d3d/frame_reuse.h"

namespace {

constexpr int kW = 96, kH = 72;

struct Vertex {
    float x, y, z;
    DWORD color;
};

struct DrawSpec {
    int mesh = 0; // index into the meshes
    DWORD fill = D3DFILL_SOLID;
    DWORD zfunc = D3DCMP_LESSEQUAL;
    bool blend = false;
    D3DVIEWPORT7 viewport{0, 0, kW, kH, 0.0f, 1.0f};
};

struct FrameSpec {
    bool fillFirst = true; // a colour fill of the whole target before the frame, as the editor begins one
    uint16_t fillValue = 0x0841;
    DWORD clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    bool clearRect = false;
    D3DCOLOR sky = 0x00336699;
    std::vector<DrawSpec> draws;
};

// What can happen between frames or between the calls of a frame.
enum class Event { kNothing, kGdi, kLockColor, kLockDepth, kFill, kLose, kFamily, kNewDevice, kReadBack, kCount };

int Setting(const char* name, int fallback)
{
    const char* v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

// One run: the same seed makes the same frames and events whatever the reuse.
class ReuseRun {
public:
    // plainFill: the frames' fills are written through Lock, not Blt.
    ReuseRun(uint32_t seed, bool plainFill) : random_(seed), plainFill_(plainFill)
    {
        EXPECT_EQ(DirectDrawCreateEx(nullptr, (void**)&dd_, IID_IDirectDraw7, nullptr), DD_OK);
        EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        EXPECT_EQ(dd_->QueryInterface(IID_IDirect3D7, (void**)&d3d_), DD_OK);
        target_ = Make(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, false);
        z_ = Make(DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, true);
        EXPECT_EQ(target_->AddAttachedSurface(z_), DD_OK);
        NewDevice();
        for (int m = 0; m < 3; ++m) meshes_.push_back(RandomMesh());
        for (const w32::RasterFamilyInfo& f : w32::RasterFamilies())
            if (f.supported) families_.push_back(f.name);
        w32::UseRasterFamily("best");
        frame_.draws.push_back(DrawSpec{});
    }
    ~ReuseRun()
    {
        device_->Release();
        z_->Release();
        target_->Release();
        d3d_->Release();
        dd_->Release();
        w32::UseRasterFamily("best");
        w32::ResetLayer();
    }

    // Every frame's reads, in order.
    std::vector<std::vector<uint16_t>> Frames(int count)
    {
        std::vector<std::vector<uint16_t>> seen;
        for (int i = 0; i < count; ++i) {
            seen_.clear();
            if (OneIn(3)) Happen(RandomEvent());
            if (OneIn(5)) Change();
            DrawFrame();
            seen_.push_back(Read(target_));
            seen_.push_back(Read(z_));
            std::vector<uint16_t> all;
            for (auto& s : seen_) all.insert(all.end(), s.begin(), s.end());
            seen.push_back(std::move(all));
        }
        return seen;
    }

private:
    IDirectDrawSurface7* Make(DWORD caps, bool depth)
    {
        DDSURFACEDESC2 d;
        memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (depth ? DDSD_PIXELFORMAT : 0);
        d.ddsCaps.dwCaps = caps;
        d.dwWidth = kW;
        d.dwHeight = kH;
        if (depth) {
            d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
            d.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
            d.ddpfPixelFormat.dwZBufferBitDepth = 16;
            d.ddpfPixelFormat.dwZBitMask = 0xFFFF;
        }
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    void NewDevice()
    {
        if (device_) device_->Release();
        device_ = nullptr;
        EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &device_), D3D_OK);
        device_->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        D3DMATERIAL7 m{};
        m.diffuse.a = 0.6f;
        device_->SetMaterial(&m);
    }

    int Below(int n) { return (int)(random_() % (uint32_t)n); }
    bool OneIn(int n) { return Below(n) == 0; }
    float Between(float lo, float hi) { return lo + (hi - lo) * (float)(random_() % 10001) / 10000.0f; }

    std::vector<Vertex> RandomMesh()
    {
        std::vector<Vertex> v(3 * (2 + Below(6)));
        for (Vertex& p : v)
            p = Vertex{Between(-1.3f, 1.3f), Between(-1.3f, 1.3f), Between(0.0f, 1.0f), (DWORD)random_() & 0xFFFFFF};
        return v;
    }

    D3DVIEWPORT7 RandomViewport()
    {
        if (OneIn(2)) return D3DVIEWPORT7{0, 0, kW, kH, 0.0f, 1.0f};
        const DWORD x = (DWORD)Below(kW / 2), y = (DWORD)Below(kH / 2);
        return D3DVIEWPORT7{x, y, (DWORD)(1 + Below(kW - (int)x)), (DWORD)(1 + Below(kH - (int)y)), 0.0f, 1.0f};
    }

    Event RandomEvent() { return (Event)(1 + Below((int)Event::kCount - 1)); }

    // Most frames repeat the last one exactly; some change one thing.
    void Change()
    {
        DrawSpec& d = frame_.draws[Below((int)frame_.draws.size())];
        switch (Below(10)) {
        case 0: d.mesh = Below((int)meshes_.size()); break;
        case 1: meshes_[Below((int)meshes_.size())][0].x += 0.01f; break;
        case 2: d.fill = OneIn(2) ? D3DFILL_SOLID : D3DFILL_WIREFRAME; break;
        case 3: d.zfunc = OneIn(2) ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS; break;
        case 4: d.blend = !d.blend; break;
        case 5: d.viewport = RandomViewport(); break;
        case 6:
            // Sometimes one frame without a Clear: its first draw writes over what the target holds.
            if (OneIn(8)) skipClearOnce_ = true;
            frame_.clearFlags = OneIn(3) ? D3DCLEAR_TARGET : D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
            frame_.clearRect = OneIn(4);
            break;
        case 8: // the fill changes, or comes and goes; the device's calls stay the same
            if (OneIn(2))
                frame_.fillFirst = !frame_.fillFirst;
            else
                frame_.fillValue = (uint16_t)random_();
            break;
        case 7:
            if (frame_.draws.size() < 3) frame_.draws.push_back(DrawSpec{Below(3)});
            break;
        default:
            if (frame_.draws.size() > 1) frame_.draws.pop_back();
            break;
        }
    }

    void DrawFrame()
    {
        if (frame_.fillFirst && plainFill_) {
            // Written at once, pixel by pixel: the reference for the fill the surface holds back.
            DDSURFACEDESC2 d;
            memset(&d, 0, sizeof d);
            d.dwSize = sizeof d;
            if (target_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DD_OK) {
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) ((uint16_t*)d.lpSurface)[y * (d.lPitch / 2) + x] = frame_.fillValue;
                target_->Unlock(nullptr);
            }
        } else if (frame_.fillFirst) {
            DDBLTFX fx;
            memset(&fx, 0, sizeof fx);
            fx.dwSize = sizeof fx;
            fx.dwFillColor = frame_.fillValue;
            target_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        }
        device_->SetViewport(&frame_.draws[0].viewport);
        D3DRECT rect{2, 3, kW / 2, kH - 5};
        if (!skipClearOnce_)
            device_->Clear(frame_.clearRect ? 1 : 0, frame_.clearRect ? &rect : nullptr, frame_.clearFlags, frame_.sky,
                           1.0f, 0);
        skipClearOnce_ = false;
        if (OneIn(12)) Happen(RandomEvent());
        if (device_->BeginScene() != D3D_OK) return;
        for (const DrawSpec& d : frame_.draws) {
            device_->SetViewport(const_cast<D3DVIEWPORT7*>(&d.viewport));
            device_->SetRenderState(D3DRENDERSTATE_FILLMODE, d.fill);
            device_->SetRenderState(D3DRENDERSTATE_ZFUNC, d.zfunc);
            device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, d.blend);
            device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
            device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
            std::vector<Vertex>& v = meshes_[d.mesh];
            device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, v.data(), (DWORD)v.size(), 0);
            if (OneIn(12)) Happen(RandomEvent());
        }
        device_->EndScene();
    }

    void Happen(Event e)
    {
        switch (e) {
        case Event::kGdi: {
            HDC dc = nullptr;
            if (target_->GetDC(&dc) != DD_OK) break;
            for (int i = 0; i < 20; ++i) SetPixel(dc, Below(kW), Below(kH), RGB(255, Below(256), 0));
            target_->ReleaseDC(dc);
            break;
        }
        case Event::kLockColor:
        case Event::kLockDepth: {
            IDirectDrawSurface7* s = e == Event::kLockColor ? target_ : z_;
            DDSURFACEDESC2 d;
            memset(&d, 0, sizeof d);
            d.dwSize = sizeof d;
            if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) break;
            uint16_t* p = (uint16_t*)d.lpSurface;
            for (int i = 0; i < 30; ++i) p[Below(kH) * (d.lPitch / 2) + Below(kW)] = (uint16_t)random_();
            s->Unlock(nullptr);
            break;
        }
        case Event::kFill: {
            DDBLTFX fx;
            memset(&fx, 0, sizeof fx);
            fx.dwSize = sizeof fx;
            fx.dwFillColor = (DWORD)random_() & 0xFFFF;
            (OneIn(2) ? target_ : z_)->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
            break;
        }
        case Event::kLose:
            w32::LoseAllSurfaces();
            if (OneIn(2)) Happen(Event::kFill); // fails: the surfaces are lost
            target_->Restore();
            z_->Restore();
            break;
        case Event::kFamily:
            if (!families_.empty()) w32::UseRasterFamily(families_[Below((int)families_.size())].c_str());
            break;
        case Event::kNewDevice: NewDevice(); break;
        case Event::kReadBack: seen_.push_back(Read(OneIn(2) ? target_ : z_)); break;
        default: break;
        }
    }

    // The surface's rows, through a read-only Lock as the program would read
    // them (which counts no row as written).
    std::vector<uint16_t> Read(IDirectDrawSurface7* s)
    {
        DDSURFACEDESC2 d;
        memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        std::vector<uint16_t> rows;
        if (s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return rows;
        for (int y = 0; y < kH; ++y) {
            const uint16_t* row = (const uint16_t*)d.lpSurface + (size_t)y * (d.lPitch / 2);
            rows.insert(rows.end(), row, row + kW);
        }
        s->Unlock(nullptr);
        return rows;
    }

    std::mt19937 random_;
    bool plainFill_;
    bool skipClearOnce_ = false;
    IDirectDraw7* dd_ = nullptr;
    IDirect3D7* d3d_ = nullptr;
    IDirectDrawSurface7 *target_ = nullptr, *z_ = nullptr;
    IDirect3DDevice7* device_ = nullptr;
    std::vector<std::vector<Vertex>> meshes_;
    std::vector<std::string> families_;
    FrameSpec frame_;
    std::vector<std::vector<uint16_t>> seen_;
};

TEST(FrameReuse, GivenBackFramesEqualDrawnOnesFrameByFrame)
{
    const int frames = std::max(1, Setting("QM_REUSE_FRAMES", 400));
    const uint32_t seed = (uint32_t)Setting("QM_REUSE_SEED", 5);
    std::vector<std::vector<uint16_t>> drawn, reused;
    w32::UseFrameReuse(false);
    {
        ReuseRun run(seed, true);
        drawn = run.Frames(frames);
    }
    const uint64_t before = w32::d3d::FramesGivenBack();
    w32::UseFrameReuse(true);
    {
        ReuseRun run(seed, false);
        reused = run.Frames(frames);
    }
    const uint64_t givenBack = w32::d3d::FramesGivenBack() - before;
    ASSERT_EQ(drawn.size(), reused.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        ASSERT_TRUE(drawn[i] == reused[i]) << "seed " << seed << ": frame " << i << " differs";
    EXPECT_GT(givenBack, (uint64_t)frames / 10) << "the run must give frames back to prove anything";
    printf("reuse: seed %u, %d frames, %llu given back\n", seed, frames, (unsigned long long)givenBack);
}

} // namespace
