// resolved_state.cpp -- DeviceState to the values the pipeline stages use
#include "d3d/resolved_state.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace w32::d3d {

// Bayer 4 x 4: every threshold level once per 4 x 4 block, neighbours far apart.
const int kBayerThreshold[4][4] = {
    {8, 136, 40, 168},
    {200, 72, 232, 104},
    {56, 184, 24, 152},
    {248, 120, 216, 88},
};

namespace {

// Copies all sixteen floats of the matrix in their stored row order, with no transposing.
void Copy(const D3DMATRIX& m, float out[4][4])
{
    memcpy(out, m.m, sizeof(float) * 16);
}

// Row-vector convention: p · (A · B) = (p · A) · B.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4])
{
    // The sum goes into `r` and is copied out only at the end, so `out` may be the same array as
    // `a` or `b` without corrupting later terms.
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    memcpy(out, r, sizeof r);
}

// Normals follow n' = n · (W⁻¹)ᵀ so that they stay perpendicular to surfaces
// under non-uniform scaling. A singular block leaves the normals as they are.
void NormalMatrix(const float w[4][4], float out[3][3])
{
    // Only the upper-left 3 x 3 block is read, so the translation row never reaches the normals.
    // A, B and C are the cofactors of the first row, and `det` is the expansion along that row.
    double a = w[0][0], b = w[0][1], c = w[0][2];
    double d = w[1][0], e = w[1][1], f = w[1][2];
    double g = w[2][0], h = w[2][1], i = w[2][2];
    double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    double det = a * A + b * B + c * C;
    // A near-zero determinant (a flattening scale, for instance) gives the identity rather than
    // dividing by almost nothing.
    if (fabs(det) < 1e-30) {
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) out[r][s] = r == s ? 1.0f : 0.0f;
        return;
    }
    // (W⁻¹)ᵀ = cofactor matrix / det.
    double cof[3][3] = {
        {A, B, C},
        {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
        {b * f - c * e, -(a * f - c * d), a * e - b * d},
    };
    // Example: a world matrix that scales x by 2 gives A = 1, B = C = 0 and det = 2. The cofactor
    // diagonal is 1, 2, 2, so `out` becomes diag(0.5, 1, 1), which shrinks normals along x.
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) out[r][s] = (float)(cof[r][s] / det);
}

void Color3(const D3DCOLORVALUE& c, float out[3])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

void Normalize3(float v[3])
{
    float len = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero-length vector is left as all zeros rather than divided by zero.
    if (len > 0) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

void ResolveLight(const D3DLIGHT7& l, ResolvedLight* out)
{
    // Zeroing first leaves every field not set below at zero.
    memset(out, 0, sizeof *out);
    out->type = l.dltType;
    out->position[0] = l.dvPosition.x;
    out->position[1] = l.dvPosition.y;
    out->position[2] = l.dvPosition.z;
    // `toLight` points against the light's direction and `spotAxis` along it. Both are normalised,
    // so a zero direction leaves both at zero.
    out->toLight[0] = -l.dvDirection.x;
    out->toLight[1] = -l.dvDirection.y;
    out->toLight[2] = -l.dvDirection.z;
    Normalize3(out->toLight);
    out->spotAxis[0] = l.dvDirection.x;
    out->spotAxis[1] = l.dvDirection.y;
    out->spotAxis[2] = l.dvDirection.z;
    Normalize3(out->spotAxis);
    Color3(l.dcvDiffuse, out->diffuse);
    Color3(l.dcvAmbient, out->ambient);
    out->range = l.dvRange;
    out->att0 = l.dvAttenuation0;
    out->att1 = l.dvAttenuation1;
    out->att2 = l.dvAttenuation2;
    out->falloff = l.dvFalloff;
    // Cosines of half the spot cone angles, so cone tests can compare cosines directly.
    out->cosHalfTheta = cosf(l.dvTheta * 0.5f);
    out->cosHalfPhi = cosf(l.dvPhi * 0.5f);
}

// With COLORVERTEX off, every colour source is the material, whatever the per-source state says.
int Source(const DWORD* rs, int state)
{
    if (!rs[D3DRENDERSTATE_COLORVERTEX]) return D3DMCS_MATERIAL;
    return (int)rs[state];
}

} // namespace

void ResolveState(const DeviceState& s, int targetWidth, int targetHeight, bool hasDepthBuffer, ResolvedState* out)
{
    const DWORD* rs = s.renderState;

    VertexState& v = out->vertex;
    float view[4][4], proj[4][4];
    Copy(s.world, v.world);
    Copy(s.view, view);
    Copy(s.projection, proj);
    // Row vectors: a point goes through world, then view, then projection.
    Multiply(v.world, view, v.worldView);
    Multiply(v.worldView, proj, v.worldViewProj);
    NormalMatrix(v.world, v.normalMatrix);

    v.lighting = rs[D3DRENDERSTATE_LIGHTING] != 0;
    v.normalizeNormals = rs[D3DRENDERSTATE_NORMALIZENORMALS] != 0;
    v.diffuseSource = Source(rs, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE);
    v.ambientSource = Source(rs, D3DRENDERSTATE_AMBIENTMATERIALSOURCE);
    v.emissiveSource = Source(rs, D3DRENDERSTATE_EMISSIVEMATERIALSOURCE);
    const D3DMATERIAL7& m = s.material;
    Color3(m.diffuse, v.materialDiffuse);
    v.materialDiffuse[3] = m.diffuse.a;
    Color3(m.ambient, v.materialAmbient);
    Color3(m.emissive, v.materialEmissive);
    // The ambient colour is packed ARGB. For example, 0x00FF8000 gives red 1.0, green 128/255 ≈
    // 0.502 and blue 0.
    DWORD amb = rs[D3DRENDERSTATE_AMBIENT];
    v.globalAmbient[0] = ((amb >> 16) & 0xFF) / 255.0f;
    v.globalAmbient[1] = ((amb >> 8) & 0xFF) / 255.0f;
    v.globalAmbient[2] = (amb & 0xFF) / 255.0f;
    v.lightCount = 0;
    // Lights are taken by index in order. Once kMaxActiveLights are active, later enabled lights
    // are ignored.
    for (int i = 0; i < kMaxLights && v.lightCount < kMaxActiveLights; ++i)
        if (s.lights[i].defined && s.lights[i].enabled) ResolveLight(s.lights[i].light, &v.lights[v.lightCount++]);

    // Vertex fog needs FOGENABLE and a vertex fog mode. A table (pixel) fog mode
    // takes precedence; this device has no pixel fog and computes it per vertex.
    v.fogMode = D3DFOG_NONE;
    if (rs[D3DRENDERSTATE_FOGENABLE]) {
        if (rs[D3DRENDERSTATE_FOGTABLEMODE] != D3DFOG_NONE)
            v.fogMode = (int)rs[D3DRENDERSTATE_FOGTABLEMODE];
        else
            v.fogMode = (int)rs[D3DRENDERSTATE_FOGVERTEXMODE];
    }
    v.rangeFog = rs[D3DRENDERSTATE_RANGEFOGENABLE] != 0;
    // These three states hold float bit patterns in their DWORDs.
    v.fogStart = FloatFromBits(rs[D3DRENDERSTATE_FOGSTART]);
    v.fogEnd = FloatFromBits(rs[D3DRENDERSTATE_FOGEND]);
    v.fogDensity = FloatFromBits(rs[D3DRENDERSTATE_FOGDENSITY]);
    v.flatShading = rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT;

    ViewportState& vp = out->viewport;
    vp.x = (float)s.viewport.dwX;
    vp.y = (float)s.viewport.dwY;
    vp.width = (float)s.viewport.dwWidth;
    vp.height = (float)s.viewport.dwHeight;
    vp.minZ = s.viewport.dvMinZ;
    vp.maxZ = s.viewport.dvMaxZ;
    // The clip rectangle is the viewport clamped to the target. The right and bottom sums are done
    // in 64 bits so dwX + dwWidth cannot wrap. For example, dwX = 600 and dwWidth = 100 on a
    // 640-wide target give clipRight = 640. A viewport starting past the target gives an empty
    // rectangle.
    vp.clipLeft = (int)std::min<DWORD>(s.viewport.dwX, (DWORD)targetWidth);
    vp.clipTop = (int)std::min<DWORD>(s.viewport.dwY, (DWORD)targetHeight);
    vp.clipRight = (int)std::min<uint64_t>((uint64_t)s.viewport.dwX + s.viewport.dwWidth, (uint64_t)targetWidth);
    vp.clipBottom = (int)std::min<uint64_t>((uint64_t)s.viewport.dwY + s.viewport.dwHeight, (uint64_t)targetHeight);

    PixelState& p = out->pixel;
    // Depth testing needs an attached depth buffer, and depth writes need depth testing.
    p.depthTest = hasDepthBuffer && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
    p.depthWrite = p.depthTest && rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    p.depthFunc = (int)rs[D3DRENDERSTATE_ZFUNC];
    p.fog = v.fogMode != D3DFOG_NONE;
    DWORD fc = rs[D3DRENDERSTATE_FOGCOLOR];
    // The fog colour stays on the 0..255 scale here.
    p.fogColor[0] = (float)((fc >> 16) & 0xFF);
    p.fogColor[1] = (float)((fc >> 8) & 0xFF);
    p.fogColor[2] = (float)(fc & 0xFF);
    p.blend = rs[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
    p.srcBlend = (int)rs[D3DRENDERSTATE_SRCBLEND];
    p.dstBlend = (int)rs[D3DRENDERSTATE_DESTBLEND];
    // The BOTH forms set both factors from the source factor alone.
    if (p.srcBlend == D3DBLEND_BOTHSRCALPHA) {
        p.srcBlend = D3DBLEND_SRCALPHA;
        p.dstBlend = D3DBLEND_INVSRCALPHA;
    } else if (p.srcBlend == D3DBLEND_BOTHINVSRCALPHA) {
        p.srcBlend = D3DBLEND_INVSRCALPHA;
        p.dstBlend = D3DBLEND_SRCALPHA;
    }
    // Blending ONE, ZERO is a plain write; the faster routine gives the same pixels.
    if (p.blend && p.srcBlend == D3DBLEND_ONE && p.dstBlend == D3DBLEND_ZERO) p.blend = false;
    // Without dither every threshold is 128, half of the 256 that Shade adds before its shift by
    // 8, which rounds each channel to the nearest level.
    bool dither = rs[D3DRENDERSTATE_DITHERENABLE] != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.threshold[y][x] = dither ? kBayerThreshold[y][x] : 128;
    // Each row's four thresholds are repeated five times: entry x is threshold[y][x mod 4].
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) p.thresholdRow[y][x] = (uint16_t)p.threshold[y][x & 3];
    // Times 128 puts the fog colour in the same 8.7 fixed point as the shaded colour lanes. For
    // example, 255 becomes 32640.
    for (int i = 0; i < 3; ++i) p.fogFixed[i] = (int)p.fogColor[i] * 128;
    p.probe = -1;

    // Both values are stored raw. The assembler drops any cull mode other than CW or CCW to "cull
    // nothing", and treats any fill mode other than solid or wireframe as points.
    out->primitive.fillMode = (int)rs[D3DRENDERSTATE_FILLMODE];
    out->primitive.cullMode = (int)rs[D3DRENDERSTATE_CULLMODE];
}

} // namespace w32::d3d
