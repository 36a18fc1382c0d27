// vertex_stage.cpp -- transform, lighting and vertex fog of each vertex
//
// Transform (row vectors):  p_clip = (x, y, z, 1) · World · View · Projection.
// Lighting happens in world space (equal to camera space for rigid view
// matrices):  P = p · World,  N = n · (World⁻¹)ᵀ (normalised only when
// NORMALIZENORMALS is on). For each enabled light, with L = Lpos − P, d = |L|:
//     atten = 1 / (a0 + a1·d + a2·d²)   (0 beyond the light's range)
//     diffuse  += Cd · Ld · max(0, N·L/d) · atten · spot
//     ambient  += La · atten · spot
// and the vertex colour is  clamp(Ca·(Ga + ambient) + diffuse + Ce)  with
// alpha taken from the diffuse source Cd. Without lighting the vertex diffuse
// colour (or white) passes through.
// Vertex fog uses the camera-space depth d = |z_view| (or the distance to the
// eye with RANGEFOGENABLE):  linear f = (end − d)/(end − start), exp e^(−density·d),
// exp2 e^(−(density·d)²), clamped to 0..1; 1 means no fog.
#include "d3d/vertex_stage.h"

#include <math.h>
#include <string.h>

#include <cmath>

namespace w32::d3d {

bool ParseVertexFormat(DWORD fvf, VertexFormat* f)
{
    const DWORD known = 0x00E | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | 0xF00;
    if (fvf & ~known) return false;                // texture coordinate sizes, reserved bits
    if ((fvf & 0x00E) != D3DFVF_XYZ) return false; // XYZRHW and blend weights are not drawn
    int texCount = (int)((fvf >> 8) & 0xF);
    if (texCount > 8) return false;
    int offset = 12;
    f->normal = f->diffuse = f->specular = -1;
    if (fvf & D3DFVF_NORMAL) {
        f->normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        f->diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        f->specular = offset;
        offset += 4;
    }
    f->stride = offset + texCount * 8;
    return true;
}

void ComputeClipCodes(ClipVertex* v)
{
    uint8_t c = 0, o = 0;
    float gw = kGuardBand * v->w;
    if (v->z < 0) c |= kClipNear;
    if (v->z > v->w) c |= kClipFar;
    if (v->x < -gw) c |= kClipLeft;
    if (v->x > gw) c |= kClipRight;
    if (v->y < -gw) c |= kClipBottom;
    if (v->y > gw) c |= kClipTop;
    if (!(v->w >= 1e-6f)) c |= kClipW;
    o = c & (kClipNear | kClipFar | kClipW);
    if (v->x < -v->w) o |= kClipLeft;
    if (v->x > v->w) o |= kClipRight;
    if (v->y < -v->w) o |= kClipBottom;
    if (v->y > v->w) o |= kClipTop;
    if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w)) {
        c |= kClipInvalid;
        o |= kClipInvalid;
    }
    v->clip = c;
    v->outside = o;
}

namespace {

inline float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

inline void Unpack(DWORD argb, float out[4])
{
    const float k = 1.0f / 255.0f; // a multiplication: four divisions per vertex showed in profiles
    out[0] = (float)((argb >> 16) & 0xFF) * k;
    out[1] = (float)((argb >> 8) & 0xFF) * k;
    out[2] = (float)(argb & 0xFF) * k;
    out[3] = (float)(argb >> 24) * k;
}

// The colour a material source selects: the vertex's colour when it has one,
// otherwise the material's.
inline const float* Pick(int source, const float* vertexDiffuse, const float* vertexSpecular, const float* material)
{
    if (source == D3DMCS_COLOR1 && vertexDiffuse) return vertexDiffuse;
    if (source == D3DMCS_COLOR2 && vertexSpecular) return vertexSpecular;
    return material;
}

void Light(const VertexState& s, const float p[3], const float nIn[3], bool hasNormal, const float* vd, const float* vs,
           float out[4])
{
    float n[3] = {0, 0, 0};
    if (hasNormal) {
        for (int j = 0; j < 3; ++j)
            n[j] = nIn[0] * s.normalMatrix[0][j] + nIn[1] * s.normalMatrix[1][j] + nIn[2] * s.normalMatrix[2][j];
        if (s.normalizeNormals) {
            float len = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0) {
                n[0] /= len;
                n[1] /= len;
                n[2] /= len;
            }
        }
    }
    float amb[3] = {s.globalAmbient[0], s.globalAmbient[1], s.globalAmbient[2]};
    float dif[3] = {0, 0, 0};
    for (int i = 0; i < s.lightCount; ++i) {
        const ResolvedLight& l = s.lights[i];
        float dir[3], atten = 1.0f;
        if (l.type == D3DLIGHT_DIRECTIONAL) {
            dir[0] = l.toLight[0];
            dir[1] = l.toLight[1];
            dir[2] = l.toLight[2];
        } else {
            float L[3] = {l.position[0] - p[0], l.position[1] - p[1], l.position[2] - p[2]};
            float d = sqrtf(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
            if (d > l.range) continue;
            float inv = d > 0 ? 1.0f / d : 0.0f;
            dir[0] = L[0] * inv;
            dir[1] = L[1] * inv;
            dir[2] = L[2] * inv;
            // A non-positive denominator (all factors 0) leaves the light unattenuated.
            float denom = l.att0 + l.att1 * d + l.att2 * d * d;
            atten = denom > 0 ? 1.0f / denom : 1.0f;
            if (l.type == D3DLIGHT_SPOT) {
                float rho = -(dir[0] * l.spotAxis[0] + dir[1] * l.spotAxis[1] + dir[2] * l.spotAxis[2]);
                if (rho <= l.cosHalfPhi) continue;
                if (rho < l.cosHalfTheta) {
                    float t = (rho - l.cosHalfPhi) / (l.cosHalfTheta - l.cosHalfPhi);
                    atten *= l.falloff == 1.0f ? t : powf(t, l.falloff);
                }
            }
        }
        float ndotl = n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2];
        if (ndotl < 0) ndotl = 0;
        for (int j = 0; j < 3; ++j) {
            amb[j] += l.ambient[j] * atten;
            dif[j] += l.diffuse[j] * ndotl * atten;
        }
    }
    const float* cd = Pick(s.diffuseSource, vd, vs, s.materialDiffuse);
    const float* ca = Pick(s.ambientSource, vd, vs, s.materialAmbient);
    const float* ce = Pick(s.emissiveSource, vd, vs, s.materialEmissive);
    for (int j = 0; j < 3; ++j) out[j] = Clamp01(ca[j] * amb[j] + cd[j] * dif[j] + ce[j]);
    out[3] = cd == s.materialDiffuse ? Clamp01(s.materialDiffuse[3]) : cd[3];
}

} // namespace

float FogFactor(const VertexState& s, float d)
{
    switch (s.fogMode) {
    case D3DFOG_LINEAR:
        // Equal start and end make a hard edge instead of a division by zero.
        if (s.fogEnd == s.fogStart) return d < s.fogEnd ? 1.0f : 0.0f;
        return Clamp01((s.fogEnd - d) / (s.fogEnd - s.fogStart));
    case D3DFOG_EXP: return Clamp01(expf(-s.fogDensity * d));
    case D3DFOG_EXP2: {
        float t = s.fogDensity * d;
        return Clamp01(expf(-t * t));
    }
    default: return 1.0f;
    }
}

void ProcessVertex(const VertexState& s, const VertexFormat& f, const uint8_t* data, ClipVertex* out)
{
    const float(*m)[4] = s.worldViewProj;
    const float(*wv)[4] = s.worldView;
    const float(*w)[4] = s.world;
    float pos[3];
    memcpy(pos, data, sizeof pos);
    ClipVertex& v = *out;
    v.x = pos[0] * m[0][0] + pos[1] * m[1][0] + pos[2] * m[2][0] + m[3][0];
    v.y = pos[0] * m[0][1] + pos[1] * m[1][1] + pos[2] * m[2][1] + m[3][1];
    v.z = pos[0] * m[0][2] + pos[1] * m[1][2] + pos[2] * m[2][2] + m[3][2];
    v.w = pos[0] * m[0][3] + pos[1] * m[1][3] + pos[2] * m[2][3] + m[3][3];
    ComputeClipCodes(&v);

    float vd[4], vs[4];
    const float* diffuse = nullptr;
    const float* specular = nullptr;
    if (f.diffuse >= 0) {
        DWORD c;
        memcpy(&c, data + f.diffuse, 4);
        Unpack(c, vd);
        diffuse = vd;
    }
    if (f.specular >= 0) {
        DWORD c;
        memcpy(&c, data + f.specular, 4);
        Unpack(c, vs);
        specular = vs;
    }
    float color[4];
    if (s.lighting) {
        float p[3];
        for (int j = 0; j < 3; ++j) p[j] = pos[0] * w[0][j] + pos[1] * w[1][j] + pos[2] * w[2][j] + w[3][j];
        float n[3] = {0, 0, 0};
        if (f.normal >= 0) memcpy(n, data + f.normal, sizeof n);
        Light(s, p, n, f.normal >= 0, diffuse, specular, color);
    } else if (diffuse) {
        memcpy(color, diffuse, sizeof color);
    } else {
        color[0] = color[1] = color[2] = color[3] = 1.0f;
    }
    v.attr[kRed] = color[0] * 255.0f;
    v.attr[kGreen] = color[1] * 255.0f;
    v.attr[kBlue] = color[2] * 255.0f;
    v.attr[kAlpha] = color[3] * 255.0f;

    v.attr[kFog] = 1.0f;
    if (s.fogMode != D3DFOG_NONE) {
        float d;
        float zv = pos[0] * wv[0][2] + pos[1] * wv[1][2] + pos[2] * wv[2][2] + wv[3][2];
        if (s.rangeFog) {
            float xv = pos[0] * wv[0][0] + pos[1] * wv[1][0] + pos[2] * wv[2][0] + wv[3][0];
            float yv = pos[0] * wv[0][1] + pos[1] * wv[1][1] + pos[2] * wv[2][1] + wv[3][1];
            d = sqrtf(xv * xv + yv * yv + zv * zv);
        } else {
            d = fabsf(zv);
        }
        v.attr[kFog] = FogFactor(s, d);
    }
}

void ProcessVertices(const VertexState& s, const VertexFormat& f, const uint8_t* data, int count, ClipVertex* out)
{
    int i = 0;
    if (FourAtOnceApplies(s))
        for (; i + 4 <= count; i += 4) ProcessFourVertices(s, f, data + (ptrdiff_t)i * f.stride, out + i);
    for (; i < count; ++i) ProcessVertex(s, f, data + (ptrdiff_t)i * f.stride, out + i);
}

} // namespace w32::d3d
