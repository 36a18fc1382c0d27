// terrain_scene.cpp -- the editor's terrain frame from its figures, over a synthetic height map
#include "terrain_scene.h"

#include <math.h>
#include <string.h>

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// Returns a·b, row i of a against column j of b; with Direct3D's row vectors the result applies a
// first, then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// The 3 × 3 block's columns made orthonormal: X = c1, Y = c3 × X, Z = X × Y.
void Orthonormalize(D3DMATRIX& m)
{
    auto col = [&](int j, float v[3]) { v[0] = m.m[0][j], v[1] = m.m[1][j], v[2] = m.m[2][j]; };
    auto norm = [](float v[3]) {
        float l = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        v[0] /= l, v[1] /= l, v[2] /= l;
    };
    auto cross = [](const float p[3], const float q[3], float o[3]) {
        o[0] = p[1] * q[2] - p[2] * q[1], o[1] = p[2] * q[0] - p[0] * q[2], o[2] = p[0] * q[1] - p[1] * q[0];
    };
    float x[3], c3[3], y[3], z[3];
    col(0, x);
    col(2, c3);
    norm(x);
    // The order c3 × x gives Y; swapping the operands would flip Y and mirror the frame.
    cross(c3, x, y);
    norm(y);
    // Z is rebuilt from X and Y, not taken from column 3, so all three axes end up perpendicular
    // even if column 3 was not.
    cross(x, y, z);
    norm(z);
    for (int i = 0; i < 3; ++i) m.m[i][0] = x[i], m.m[i][1] = y[i], m.m[i][2] = z[i];
}

// Rolling hills with a lake; heights 0..1280 like the editor's.
int Height(int row, int col)
{
    // Example: row 0, col 0 gives 420 + 0 + 0 − 150 = 270; anything under 60 becomes 0, the lake
    // floor.
    double h = 420 + 380 * sin(col * 0.21) * cos(row * 0.17) + 260 * sin((row + col) * 0.09) - 150;
    if (h < 60) return 0;
    return h > 1280 ? 1280 : (int)h;
}

D3DCOLORVALUE Rgba(float r, float g, float b, float a)
{
    return {{r}, {g}, {b}, {a}};
}

DWORD Bits(float f)
{
    // Render states take a DWORD, so the float's bit pattern is passed unchanged; memcpy copies
    // the bits without converting the value.
    DWORD d;
    memcpy(&d, &f, 4);
    return d;
}

} // namespace

TerrainScene::TerrainScene(float camX, float camZ, float yaw)
{
    vertices.resize(36 * 36);
    for (int r = 0; r < 36; ++r)
        for (int c = 0; c < 36; ++c) {
            int h = Height((int)camZ + r, (int)camX + c);
            TerrainVertex& v = vertices[r * 36 + c];
            // x and z run from −35 (c or r = 0) to 35 (c or r = 35) in steps of 2, so the patch is
            // centred on the origin; height 1280 gives y 11.52; the colour set here stays only
            // where h is 0.
            v = {2.0f * c - 35, h * 0.009f, 2.0f * r - 35, 0, 1, 0, 0x000000FF, 0, 0};
            // Green channel: h 270 gives 27 + 80 = 107, in bits 8..15; the largest, 1280, gives
            // 208, still one byte.
            if (h > 0) v.color = (DWORD)((((h / 10) & 0xFF) + 80) << 8);
        }
    for (int r = 0; r < 36; ++r) // shores: water next to land
        for (int c = 0; c < 36; ++c) {
            // Only lake vertices with at least one land vertex among their eight neighbours take
            // the shore colour.
            if (vertices[r * 36 + c].y > 0) continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && rr < 36 && cc >= 0 && cc < 36 && vertices[rr * 36 + cc].y > 0)
                        vertices[r * 36 + c].color = 0x00FFFF00;
                }
        }
    // 35 × 35 quads of two triangles each: 35 · 35 · 6 = 7350 indices, the count Draw passes.
    for (int r = 0; r < 35; ++r)
        for (int c = 0; c < 35; ++c) {
            WORD b = (WORD)(36 * r + c);
            indices.insert(indices.end(),
                           {b, (WORD)(b + 36), (WORD)(b + 1), (WORD)(b + 36), (WORD)(b + 37), (WORD)(b + 1)});
        }

    float a = yaw * 0.017453289f;
    D3DMATRIX heading = Identity(), tilt = Identity();
    // Heading rotates about Y and moves the scene 30 units along z.
    heading._11 = cosf(a), heading._13 = -sinf(a), heading._31 = sinf(a), heading._33 = cosf(a), heading._43 = 30;
    float t = 0.5235987f;
    // Tilt rotates about X by t, 30 degrees in radians.
    tilt._22 = cosf(t), tilt._23 = -sinf(t), tilt._32 = sinf(t), tilt._33 = cosf(t);
    view = Multiply(heading, tilt);
    Orthonormalize(view);
    world = Identity();
    // The integer part of camX and camZ picked the height rows; the fraction slides the patch by
    // two units a cell, so camX 20.5 shifts it by −1.
    world._41 = -2 * (camX - truncf(camX));
    world._42 = -18.0f;
    world._43 = -2 * (camZ - truncf(camZ));

    // Zeroing leaves every field not set below at 0.
    memset(&light, 0, sizeof light);
    light.dltType = D3DLIGHT_POINT;
    light.dcvDiffuse = Rgba(1, 1, 1, 0);
    light.dvPosition = {{0}, {5}, {0}};
    light.dvRange = D3DLIGHT_RANGE_MAX;
    light.dvAttenuation0 = 1;
    memset(&groundMaterial, 0, sizeof groundMaterial);
    // Wire and brush start from the zeroed material before each sets its own colours.
    wireMaterial = brushMaterial = groundMaterial;
    groundMaterial.diffuse = Rgba(1, 1, 1, 0);
    groundMaterial.ambient = Rgba(1, 1, 1, 0);
    wireMaterial.diffuse = Rgba(0.1f, 0.1f, 0.1f, 0.9f);
    wireMaterial.ambient = Rgba(1, 1, 1, 0);
    brushMaterial.diffuse = Rgba(1, 0, 0, 0);
}

void TerrainScene::SetUpDevice(IDirect3DDevice7* d, int width, int height) const
{
    D3DVIEWPORT7 vp = {0, 0, (DWORD)width, (DWORD)height, 0.0f, 1.0f};
    d->SetViewport(&vp);
    D3DMATRIX p;
    memset(&p, 0, sizeof p);
    // With _34 = 1, w becomes view z; depth is (z − 1) / z, so z 1 maps to 0 and z 2 to 0.5; at
    // 640 × 480, _22 is about 2.67.
    p._11 = 2;
    p._22 = 2.0f * width / height;
    p._33 = 1;
    p._34 = 1;
    p._43 = -1;
    d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p);
    d->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00007CF0);
    d->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(45.0f));
    d->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(55.0f));
    // Local copies, because the method is const and the device calls take non-const pointers.
    D3DLIGHT7 l = light;
    d->SetLight(0, &l);
    d->LightEnable(0, TRUE);
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    D3DMATRIX v = view, w = world;
    d->SetTransform(D3DTRANSFORMSTATE_VIEW, &v);
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, &w);
}

HRESULT TerrainScene::DrawSolid(IDirect3DDevice7* d) const
{
    return Draw(d, DRAWMODE_MAP, true, false, false);
}

HRESULT TerrainScene::Draw(IDirect3DDevice7* d, int16_t drawMode, bool dither, bool wireBack, bool outline) const
{
    // The clear colour matches the fog colour, so terrain beyond the fog end fades into the
    // background.
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00007CF0, 1.0f, 0);
    // When BeginScene fails, nothing is drawn and EndScene is not called.
    if (HRESULT hr = d->BeginScene(); hr < 0) return hr;
    D3DMATERIAL7 ground = groundMaterial, wire = wireMaterial, brush = brushMaterial;
    const TERRAINMESH mesh = {0x152, (void*)vertices.data(), 1296, (WORD*)indices.data(), 7350};
    DrawTerrainPasses(d, drawMode, TERRAINLOOK{&ground, &wire, dither, wireBack}, mesh);
    if (outline) { // brush size 2 around patch vertex (row 18, column 12): the 3 × 3 footprint's rim
        BeginBrushOutline(d, &brush);
        // The eight rim cells go around the 3 × 3 block in order, so consecutive pairs are its
        // edges.
        const int rim[8][2] = {{17, 11}, {17, 12}, {17, 13}, {18, 13}, {19, 13}, {19, 12}, {19, 11}, {18, 11}};
        OutlineVertex ov[8];
        WORD oi[16];
        for (int k = 0; k < 8; ++k) {
            const TerrainVertex& t = vertices[rim[k][0] * 36 + rim[k][1]];
            ov[k] = {t.x, t.y, t.z, 0, 1, 0, 0, 0};
            oi[2 * k] = (WORD)k;
            // (k + 1) % 8 closes the loop: k 7 links back to 0, giving 8 segments from 16 indices.
            oi[2 * k + 1] = (WORD)((k + 1) % 8);
        }
        d->DrawIndexedPrimitive(D3DPT_LINELIST, 0x112, ov, 8, oi, 16, 0);
    }
    return d->EndScene();
}
