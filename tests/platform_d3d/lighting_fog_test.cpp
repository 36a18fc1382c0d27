// lighting_fog_test.cpp -- lit vertex colours at known distances and vertex fog, seen as single points
#include "canvas.h"

#include <string.h>

namespace {

// The terrain's vertex record, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct LandVertex {
    float x, y, z, nx, ny, nz;
    DWORD color;
    float tu, tv;
};
static_assert(sizeof(LandVertex) == 36);

D3DCOLORVALUE Rgba(float r, float g, float b, float a)
{
    return {{r}, {g}, {b}, {a}};
}

struct Rgb {
    int r, g, b; // RGB565 fields
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
Rgb Fields(uint16_t p)
{
    return {p >> 11, (p >> 5) & 63, p & 31};
}

// One white point light at (0, 1, 0.5) above points on the plane y = 0, z = 0.5
// with upward normals: at x the distance is d = √(x² + 1) and N·L = 1/d.
TEST(Lighting, PointLightAtKnownDistances)
{
    struct Case {
        const char* name;
        float x, normalY;
        float att0, att1, range;
        DWORD source;
        DWORD ambient;
        Rgb expected;
    } cases[] = {
        {"under the light: the vertex colour", 0, 1, 1, 0, 100, D3DMCS_COLOR1, 0, {0, 49, 0}},
        {"d = 1.25: N·L = 0.8", 0.75f, 1, 1, 0, 100, D3DMCS_COLOR1, 0, {0, 40, 0}},
        {"linear attenuation 1/d as well", 0.75f, 1, 0, 1, 100, D3DMCS_COLOR1, 0, {0, 32, 0}},
        {"beyond the range: dark", 0.75f, 1, 1, 0, 1.2f, D3DMCS_COLOR1, 0, {0, 0, 0}},
        {"facing away: dark", 0.75f, -1, 1, 0, 100, D3DMCS_COLOR1, 0, {0, 0, 0}},
        {"material diffuse instead of the vertex colour", 0.75f, 1, 1, 0, 100, D3DMCS_MATERIAL, 0, {25, 0, 0}},
        {"global ambient times material ambient", 0.75f, 1, 1, 0, 1.2f, D3DMCS_COLOR1, 0x00404040, {8, 16, 8}},
        {"sums clamp at full", 0, 1, 1, 0, 100, D3DMCS_COLOR1, 0x00FFFFFF, {31, 63, 31}},
    };
    for (const Case& c : cases) {
        Canvas cv(16, 16);
        IDirect3DDevice7* d = cv.device;
        cv.Set(D3DRENDERSTATE_LIGHTING, TRUE);
        cv.Set(D3DRENDERSTATE_AMBIENT, c.ambient);
        cv.Set(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, c.source);
        D3DLIGHT7 light;
        memset(&light, 0, sizeof light);
        light.dltType = D3DLIGHT_POINT;
        light.dcvDiffuse = Rgba(1, 1, 1, 0);
        light.dvPosition = {{0}, {1}, {0.5f}};
        light.dvRange = c.range;
        light.dvAttenuation0 = c.att0;
        light.dvAttenuation1 = c.att1;
        ASSERT_EQ(d->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
        D3DMATERIAL7 m;
        memset(&m, 0, sizeof m);
        m.diffuse = Rgba(1, 0, 0, 1);
        m.ambient = Rgba(1, 1, 1, 0);
        ASSERT_EQ(d->SetMaterial(&m), D3D_OK);
        LandVertex v = {c.x, 0, 0.5f, 0, c.normalY, 0, 0x0000C800, 0, 0}; // green 200
        ASSERT_EQ(d->DrawPrimitive(D3DPT_POINTLIST, 0x152, &v, 1, 0), D3D_OK);
        int px = (int)(8 + 8 * c.x);
        EXPECT_EQ(Fields(cv.At(px, 8)), c.expected) << c.name;
    }
}

// Linear vertex fog between FOGSTART 45 and FOGEND 55 (passed as float bit
// patterns) on camera-space depth, toward the editor's sky colour.
TEST(Fog, LinearFactorBeforeInsideAndBeyond)
{
    struct Case {
        float depth;
        Rgb expected;
    } cases[] = {
        {40.0f, {31, 0, 0}},   // before the start: the red vertex as it is
        {47.5f, {23, 8, 7}},   // f = 0.75
        {49.0f, {19, 12, 12}}, // f = 0.6
        {55.0f, {0, 31, 29}},  // at the end: the fog colour
        {60.0f, {0, 31, 29}},  // beyond
    };
    for (const Case& c : cases) {
        Canvas cv(16, 16);
        D3DMATRIX p;
        memset(&p, 0, sizeof p);
        p._11 = p._22 = p._44 = 1;
        p._33 = 0.01f; // depths 0..100 into the clip volume
        ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p), D3D_OK);
        cv.Set(D3DRENDERSTATE_FOGENABLE, TRUE);
        cv.Set(D3DRENDERSTATE_FOGCOLOR, 0x00007CF0);
        cv.Set(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
        float start = 45.0f, end = 55.0f;
        DWORD startBits, endBits;
        memcpy(&startBits, &start, 4);
        memcpy(&endBits, &end, 4);
        cv.Set(D3DRENDERSTATE_FOGSTART, startBits);
        cv.Set(D3DRENDERSTATE_FOGEND, endBits);
        ColorVertex v = {0, 0, c.depth, 0x00FF0000};
        ASSERT_EQ(cv.device->DrawPrimitive(D3DPT_POINTLIST, kColorFvf, &v, 1, 0), D3D_OK);
        EXPECT_EQ(Fields(cv.At(8, 8)), c.expected) << "depth " << c.depth;
    }
}

TEST(Fog, OffWithoutFogEnable)
{
    Canvas cv(16, 16);
    cv.Set(D3DRENDERSTATE_FOGCOLOR, 0x00007CF0);
    cv.Set(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR); // FOGENABLE stays FALSE; FOGEND stays 1
    ColorVertex v = {0, 0, 0.5f, 0x00FF0000};
    ASSERT_EQ(cv.device->DrawPrimitive(D3DPT_POINTLIST, kColorFvf, &v, 1, 0), D3D_OK);
    EXPECT_EQ(Fields(cv.At(8, 8)), (Rgb{31, 0, 0}));
}

} // namespace
