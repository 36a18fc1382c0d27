// canvas.cpp -- the memory device helpers of the Direct3D tests
#include "canvas.h"

#include "common/rgb565.h"

// Canvas wraps a memory Direct3D device that draws into its own colour and depth vectors, both
// pitched by width. The constructor sets up the device with lighting and culling off, clears it
// and begins a scene. The destructor ends that scene and expects the release to drop the last
// reference. Drawing and state calls report failures as test expectations, and Mask and Count read
// the colour buffer back. EveryFamily picks each parameter's span path in SetUp and resets it in
// TearDown.
Canvas::Canvas(int w, int h, bool withDepth)
    : width(w), height(h), hasDepth(withDepth), color((size_t)w * h), depth((size_t)w * h)
{
    w32::d3d::RenderTarget t;
    t.color = color.data();
    t.pitch = w;
    // Without depth the target gets no depth buffer, though the depth vector is still allocated.
    t.depth = withDepth ? depth.data() : nullptr;
    t.depthPitch = w;
    t.width = w;
    t.height = h;
    EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &device), D3D_OK);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    ClearAll();
    EXPECT_EQ(device->BeginScene(), D3D_OK);
}

Canvas::~Canvas()
{
    device->EndScene();
    EXPECT_EQ(device->Release(), 0u);
}

ColorVertex Canvas::Vertex(float px, float py, float z, DWORD c) const
{
    // Pixel to clip space with y flipped: for width 200, px 50 gives -0.5.
    return {2.0f * px / width - 1.0f, 1.0f - 2.0f * py / height, z, c};
}

void Canvas::ClearAll(D3DCOLOR c, float z)
{
    // The depth buffer is cleared only when the target has one.
    DWORD flags = D3DCLEAR_TARGET | (hasDepth ? D3DCLEAR_ZBUFFER : 0);
    EXPECT_EQ(device->Clear(0, nullptr, flags, c, z, 0), D3D_OK);
}

HRESULT Canvas::Draw(D3DPRIMITIVETYPE type, const std::vector<ColorVertex>& v, const std::vector<WORD>& indices)
{
    return device->DrawIndexedPrimitive(type, kColorFvf, (void*)v.data(), (DWORD)v.size(), (WORD*)indices.data(),
                                        (DWORD)indices.size(), 0);
}

HRESULT Canvas::Triangles(const std::vector<ColorVertex>& v)
{
    return device->DrawPrimitive(D3DPT_TRIANGLELIST, kColorFvf, (void*)v.data(), (DWORD)v.size(), 0);
}

void Canvas::Set(D3DRENDERSTATETYPE state, DWORD value)
{
    EXPECT_EQ(device->SetRenderState(state, value), D3D_OK);
}

std::string Canvas::Mask(uint16_t background) const
{
    std::string s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) s += color[(size_t)y * width + x] != background ? '#' : '.';
        s += '\n';
    }
    return s;
}

int Canvas::Count(uint16_t value) const
{
    return (int)std::count(color.begin(), color.end(), value);
}

w32::d3d::SpanPath PathOf(const w32::RasterFamilyInfo& family)
{
    w32::d3d::SpanPath path = nullptr;
    // An unknown family name fails the test and returns nullptr.
    EXPECT_TRUE(w32::d3d::FamilyNamed(family.name, &path)) << family.name;
    return path;
}

void EveryFamily::SetUp()
{
    SKIP_UNLESS_SUPPORTED(GetParam());
    w32::d3d::UseSpanPath(PathOf(GetParam()));
}
void EveryFamily::TearDown()
{
    w32::d3d::UseSpanPath(nullptr);
}
