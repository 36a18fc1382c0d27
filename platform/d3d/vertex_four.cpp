// vertex_four.cpp -- transform, lighting and fog of four vertices at once in SSE lanes
//
// Every lane does the operations of ProcessVertex (vertex_stage.cpp) in the
// same order, each rounded to float as there (IEEE add, multiply, divide and
// square root round the same in a lane as in a scalar register), so that the
// vertices come out bit for bit the same. Branches of the scalar code become
// selects between both outcomes. Spot lights (a power per vertex) are left to
// the scalar routine; exponential fog takes its factor per lane from
// FogFactor.
#include "d3d/vertex_stage.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
// Defined only with SSE2; without it the #else branch compiles, where FourAtOnceApplies is false
// and the four-vertex call falls back to the scalar routine.
#define W32_HAVE_FOUR_VERTICES 1
#endif

namespace w32::d3d {

#if W32_HAVE_FOUR_VERTICES
namespace {

using V = __m128;

inline V Set(float v)
{
    return _mm_set1_ps(v);
}
inline V Add(V a, V b)
{
    return _mm_add_ps(a, b);
}
inline V Mul(V a, V b)
{
    return _mm_mul_ps(a, b);
}
// mask ? a : b
inline V Select(V mask, V a, V b)
{
    // Comparison masks are all ones or all zeros per lane, so this bitwise blend takes a whole
    // lane from a or from b.
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline V Clamp01(V v)
{
    // A NaN lane fails both comparisons and passes through, just as the scalar Clamp01 returns
    // NaN.
    return Select(_mm_cmplt_ps(v, _mm_setzero_ps()), _mm_setzero_ps(),
                  Select(_mm_cmpgt_ps(v, Set(1.0f)), Set(1.0f), v));
}

// p0·m[0][j] + p1·m[1][j] + p2·m[2][j] + m[3][j], in that order.
inline V Row(const V p[3], const float (*m)[4], int j)
{
    // The adds nest left to right, so each lane rounds in the same order as ProcessVertex's scalar
    // sum.
    return Add(Add(Add(Mul(p[0], Set(m[0][j])), Mul(p[1], Set(m[1][j]))), Mul(p[2], Set(m[2][j]))), Set(m[3][j]));
}

// A colour DWORD of four vertices as r, g, b, a lanes, 0..1.
inline void Unpack(const DWORD argb[4], V out[4])
{
    // Lane i holds vertex i's DWORD. The load is unaligned because argb is a plain stack array.
    const __m128i c = _mm_loadu_si128((const __m128i*)argb), byte = _mm_set1_epi32(0xFF);
    const V k = Set(1.0f / 255.0f);
    out[0] = Mul(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 16), byte)), k);
    out[1] = Mul(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 8), byte)), k);
    out[2] = Mul(_mm_cvtepi32_ps(_mm_and_si128(c, byte)), k);
    // The logical shift by 24 leaves only the top byte, so alpha needs no mask. For example,
    // 0x80FF0000 gives r = 1.0, g = b = 0 and a = 128/255.
    out[3] = Mul(_mm_cvtepi32_ps(_mm_srli_epi32(c, 24)), k);
}

// The lanes a material source selects: the vertices' colours when they have
// them, otherwise the material's.
inline void Pick(int source, const V* diffuse, const V* specular, const float* material, int n, V out[4])
{
    // With no matching vertex colour, every lane of component j takes material[j]. n is 4 for
    // diffuse, which carries alpha, and 3 for ambient and emissive.
    const V* from = nullptr;
    if (source == D3DMCS_COLOR1 && diffuse)
        from = diffuse;
    else if (source == D3DMCS_COLOR2 && specular)
        from = specular;
    for (int j = 0; j < n; ++j) out[j] = from ? from[j] : Set(material[j]);
}

void Light(const VertexState& s, const V p[3], const V nIn[3], bool hasNormal, const V* vd, const V* vs, V out[4])
{
    // Without a normal, n stays zero, so N·L is 0 and each light adds only its ambient term.
    V n[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    if (hasNormal) {
        for (int j = 0; j < 3; ++j)
            n[j] = Add(Add(Mul(nIn[0], Set(s.normalMatrix[0][j])), Mul(nIn[1], Set(s.normalMatrix[1][j]))),
                       Mul(nIn[2], Set(s.normalMatrix[2][j])));
        if (s.normalizeNormals) {
            V len = _mm_sqrt_ps(Add(Add(Mul(n[0], n[0]), Mul(n[1], n[1])), Mul(n[2], n[2])));
            // Lanes of zero length keep the unnormalised normal and discard their division result,
            // matching the scalar `if (len > 0)`.
            V positive = _mm_cmpgt_ps(len, _mm_setzero_ps());
            for (int j = 0; j < 3; ++j) n[j] = Select(positive, _mm_div_ps(n[j], len), n[j]);
        }
    }
    V amb[3] = {Set(s.globalAmbient[0]), Set(s.globalAmbient[1]), Set(s.globalAmbient[2])};
    V dif[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (int i = 0; i < s.lightCount; ++i) {
        const ResolvedLight& l = s.lights[i];
        V dir[3], atten = Set(1.0f);
        V lit = _mm_castsi128_ps(_mm_set1_epi32(-1)); // lanes this light reaches
        if (l.type == D3DLIGHT_DIRECTIONAL) {
            for (int j = 0; j < 3; ++j) dir[j] = Set(l.toLight[j]);
        } else {
            V L[3];
            for (int j = 0; j < 3; ++j) L[j] = _mm_sub_ps(Set(l.position[j]), p[j]);
            V d = _mm_sqrt_ps(Add(Add(Mul(L[0], L[0]), Mul(L[1], L[1])), Mul(L[2], L[2])));
            // `not greater` is true for NaN distances too, just as the scalar `d > range` check
            // lets them through. Lanes beyond the range are masked out instead of skipped.
            lit = _mm_cmpngt_ps(d, Set(l.range));
            // A zero distance gives a zero direction instead of an infinite one.
            V inv = Select(_mm_cmpgt_ps(d, _mm_setzero_ps()), _mm_div_ps(Set(1.0f), d), _mm_setzero_ps());
            for (int j = 0; j < 3; ++j) dir[j] = Mul(L[j], inv);
            V denom = Add(Add(Set(l.att0), Mul(Set(l.att1), d)), Mul(Mul(Set(l.att2), d), d));
            // A non-positive denominator leaves atten at 1, as in the scalar code.
            atten = Select(_mm_cmpgt_ps(denom, _mm_setzero_ps()), _mm_div_ps(Set(1.0f), denom), Set(1.0f));
        }
        V ndotl = Add(Add(Mul(n[0], dir[0]), Mul(n[1], dir[1])), Mul(n[2], dir[2]));
        ndotl = Select(_mm_cmplt_ps(ndotl, _mm_setzero_ps()), _mm_setzero_ps(), ndotl);
        for (int j = 0; j < 3; ++j) {
            // Lanes the light does not reach keep their earlier sums, which stands in for the
            // scalar `continue`.
            amb[j] = Select(lit, Add(amb[j], Mul(Set(l.ambient[j]), atten)), amb[j]);
            dif[j] = Select(lit, Add(dif[j], Mul(Mul(Set(l.diffuse[j]), ndotl), atten)), dif[j]);
        }
    }
    V cd[4], ca[3], ce[3];
    Pick(s.diffuseSource, vd, vs, s.materialDiffuse, 4, cd);
    Pick(s.ambientSource, vd, vs, s.materialAmbient, 3, ca);
    Pick(s.emissiveSource, vd, vs, s.materialEmissive, 3, ce);
    // Same term order as the scalar code: ca·amb + cd·dif + ce.
    for (int j = 0; j < 3; ++j) out[j] = Clamp01(Add(Add(Mul(ca[j], amb[j]), Mul(cd[j], dif[j])), ce[j]));
    // The scalar code compares the picked pointer with materialDiffuse. This rebuilds the same
    // test from the source and the presence of vertex colours.
    bool materialAlpha = !((s.diffuseSource == D3DMCS_COLOR1 && vd) || (s.diffuseSource == D3DMCS_COLOR2 && vs));
    out[3] = materialAlpha ? Clamp01(Set(s.materialDiffuse[3])) : cd[3];
}

} // namespace

bool FourAtOnceApplies(const VertexState& s)
{
    // Spot lights need powf per vertex, so any spot light sends the whole batch to ProcessVertex.
    for (int i = 0; i < s.lightCount; ++i)
        if (s.lights[i].type == D3DLIGHT_SPOT) return false;
    return true;
}

void ProcessFourVertices(const VertexState& s, const VertexFormat& f, const uint8_t* data, ClipVertex* out)
{
    // The four vertices' fields side by side.
    alignas(16) float field[6][4];
    // The colour bits are read only when the format has that colour, and are unpacked only under
    // the same condition.
    DWORD diffuseBits[4], specularBits[4];
    for (int i = 0; i < 4; ++i) {
        const uint8_t* v = data + (ptrdiff_t)i * f.stride;
        float pos[3], normal[3] = {0, 0, 0};
        memcpy(pos, v, sizeof pos);
        // A missing normal stays zero, just as ProcessVertex leaves it.
        if (f.normal >= 0) memcpy(normal, v + f.normal, sizeof normal);
        for (int j = 0; j < 3; ++j) {
            field[j][i] = pos[j];
            field[3 + j][i] = normal[j];
        }
        if (f.diffuse >= 0) memcpy(&diffuseBits[i], v + f.diffuse, 4);
        if (f.specular >= 0) memcpy(&specularBits[i], v + f.specular, 4);
    }
    // _mm_load_ps requires the 16-byte alignment given to field. Row j holds component j of all
    // four vertices.
    const V pos[3] = {_mm_load_ps(field[0]), _mm_load_ps(field[1]), _mm_load_ps(field[2])};

    alignas(16) float clip[4][4];
    // clip[j][i] is clip-space coordinate j of vertex i.
    for (int j = 0; j < 4; ++j) _mm_store_ps(clip[j], Row(pos, s.worldViewProj, j));

    V vd[4], vs[4];
    const V* diffuse = nullptr;
    const V* specular = nullptr;
    if (f.diffuse >= 0) {
        Unpack(diffuseBits, vd);
        diffuse = vd;
    }
    if (f.specular >= 0) {
        Unpack(specularBits, vs);
        specular = vs;
    }
    V color[4];
    if (s.lighting) {
        const V p[3] = {Row(pos, s.world, 0), Row(pos, s.world, 1), Row(pos, s.world, 2)};
        const V n[3] = {_mm_load_ps(field[3]), _mm_load_ps(field[4]), _mm_load_ps(field[5])};
        Light(s, p, n, f.normal >= 0, diffuse, specular, color);
    } else if (diffuse) {
        for (int j = 0; j < 4; ++j) color[j] = diffuse[j];
    } else {
        for (int j = 0; j < 4; ++j) color[j] = Set(1.0f);
    }
    alignas(16) float attr[kAttributeCount][4];
    // Rows 0..3 of attr are kRed..kAlpha in the Attribute order, so colour lane j maps directly
    // onto them.
    for (int j = 0; j < 4; ++j) _mm_store_ps(attr[j], Mul(color[j], Set(255.0f)));

    V fog = Set(1.0f);
    if (s.fogMode != D3DFOG_NONE) {
        const float(*wv)[4] = s.worldView;
        V zv = Row(pos, wv, 2), d;
        if (s.rangeFog) {
            V xv = Row(pos, wv, 0), yv = Row(pos, wv, 1);
            d = _mm_sqrt_ps(Add(Add(Mul(xv, xv), Mul(yv, yv)), Mul(zv, zv)));
        } else {
            // Clearing the sign bit with -0.0 gives |z| exactly, like fabsf.
            d = _mm_andnot_ps(Set(-0.0f), zv);
        }
        if (s.fogMode == D3DFOG_LINEAR) {
            // Equal start and end give a hard edge at fogEnd instead of a division by zero, as in
            // FogFactor.
            if (s.fogEnd == s.fogStart)
                fog = Select(_mm_cmplt_ps(d, Set(s.fogEnd)), Set(1.0f), _mm_setzero_ps());
            else
                fog = Clamp01(_mm_div_ps(_mm_sub_ps(Set(s.fogEnd), d), Set(s.fogEnd - s.fogStart)));
        } else {
            alignas(16) float dist[4], factor[4];
            _mm_store_ps(dist, d);
            // Exponential modes call the scalar FogFactor per lane, so expf rounds exactly as in
            // ProcessVertex.
            for (int i = 0; i < 4; ++i) factor[i] = FogFactor(s, dist[i]);
            fog = _mm_load_ps(factor);
        }
    }
    // The fog row stays 1 (no fog) when the fog mode is D3DFOG_NONE.
    _mm_store_ps(attr[kFog], fog);

    for (int i = 0; i < 4; ++i) {
        ClipVertex& v = out[i];
        v.x = clip[0][i];
        v.y = clip[1][i];
        v.z = clip[2][i];
        v.w = clip[3][i];
        // Clip codes come from the shared scalar routine on the transposed results.
        ComputeClipCodes(&v);
        for (int k = 0; k < kAttributeCount; ++k) v.attr[k] = attr[k][i];
    }
}

#else

bool FourAtOnceApplies(const VertexState&)
{
    return false;
}
void ProcessFourVertices(const VertexState& s, const VertexFormat& f, const uint8_t* data, ClipVertex* out)
{
    // ProcessVertices calls this only when FourAtOnceApplies is true, which never happens in this
    // build. It stays correct anyway by running the scalar routine four times.
    for (int i = 0; i < 4; ++i) ProcessVertex(s, f, data + (ptrdiff_t)i * f.stride, out + i);
}

#endif

} // namespace w32::d3d
