// vertex_four_test.cpp -- four vertices at once come out bit for bit as one at a time
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "d3d/vertex_stage.h"

namespace {

using namespace w32::d3d;

// One vertex holding every field of the widest tested format; the parts each tested layout uses
// are copied into it at the offsets ParseVertexFormat gives.
struct Input {
    float x, y, z, nx, ny, nz;
    DWORD diffuse, specular;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

struct StateCase {
    const char* name;
    bool lighting, normalize, rangeFog;
    int fogMode;
    float fogStart, fogEnd;
    int diffuseSource, ambientSource, emissiveSource;
    // The number of lights comes from the size of this list and their types from its entries, in
    // order.
    std::vector<int> lights; // D3DLIGHT_* types
};

// All cases share one generator, so each case's matrices and colours depend on how many draws the
// cases before it made; reordering or adding cases changes every later state. The memset leaves
// every field not set here at zero.
VertexState MakeState(const StateCase& c, std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-1.5f, 1.5f), pos(0.0f, 1.0f);
    VertexState s;
    memset(&s, 0, sizeof s);
    for (auto* m : {&s.world, &s.worldView, &s.worldViewProj})
        for (auto& row : *m)
            for (float& v : row) v = u(rng);
    // [3][3] is the constant term of w. Each term from x, y or z is at most 1.5 × 2 = 3 in size
    // for inputs within ±2, so w can still go negative.
    s.worldViewProj[3][3] = 3.0f; // w mostly positive, some vertices still outside
    for (auto& row : s.normalMatrix)
        for (float& v : row) v = u(rng);
    s.lighting = c.lighting;
    s.normalizeNormals = c.normalize;
    s.diffuseSource = c.diffuseSource;
    s.ambientSource = c.ambientSource;
    s.emissiveSource = c.emissiveSource;
    for (int j = 0; j < 4; ++j) s.materialDiffuse[j] = pos(rng);
    for (int j = 0; j < 3; ++j) {
        s.materialAmbient[j] = pos(rng);
        s.materialEmissive[j] = pos(rng) * 0.2f;
        s.globalAmbient[j] = pos(rng) * 0.3f;
    }
    s.lightCount = (int)c.lights.size();
    for (int i = 0; i < s.lightCount; ++i) {
        ResolvedLight& l = s.lights[i];
        l.type = c.lights[i];
        for (int j = 0; j < 3; ++j) {
            l.position[j] = u(rng) * 3.0f;
            l.diffuse[j] = pos(rng);
            l.ambient[j] = pos(rng) * 0.5f;
        }
        float len = 0;
        for (int j = 0; j < 3; ++j) {
            l.toLight[j] = u(rng);
            len += l.toLight[j] * l.toLight[j];
        }
        // The spot axis is toLight negated after normalising; len is zero only if all three draws
        // are exactly 0.
        for (int j = 0; j < 3; ++j) l.spotAxis[j] = -(l.toLight[j] /= sqrtf(len));
        // Because 0.8 > 0.3, the inner cone's half-angle is smaller than the outer one's, so
        // vertices fall inside, between and outside the cones.
        l.cosHalfPhi = 0.3f;
        l.cosHalfTheta = 0.8f;
        l.falloff = i == 0 ? 1.0f : 2.0f;
        // Ranges are 2, 4 and 6 for lights 0, 1 and 2, while light positions reach ±4.5.
        l.range = 2.0f + 2.0f * (float)i; // some vertices beyond it
        l.att0 = i == 1 ? 0.0f : 0.5f;    // light 1: only distance terms
        l.att1 = 0.3f;
        // Light 2 has no squared-distance term, so the three lights cover three different
        // attenuation mixes.
        l.att2 = i == 2 ? 0.0f : 0.1f;
    }
    s.fogMode = c.fogMode;
    s.rangeFog = c.rangeFog;
    s.fogStart = c.fogStart;
    s.fogEnd = c.fogEnd;
    s.fogDensity = 0.7f;
    return s;
}

// Position and w are compared as the four floats that start at x; comparing them by bytes lets the
// NaN from vertex 7 match itself.
bool SameBits(const ClipVertex& a, const ClipVertex& b)
{
    return memcmp(&a.x, &b.x, sizeof(float) * 4) == 0 && memcmp(a.attr, b.attr, sizeof a.attr) == 0 && a.clip == b.clip
           && a.outside == b.outside;
}

TEST(FourVertices, MatchOneAtATimeUnderEveryVertexState)
{
    const StateCase cases[] = {
        {"unlit, vertex colour",
         false,
         false,
         false,
         D3DFOG_NONE,
         0,
         0,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         D3DMCS_MATERIAL,
         {}},
        {"point light, linear fog",
         true,
         false,
         false,
         D3DFOG_LINEAR,
         0.5f,
         3.0f,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         D3DMCS_MATERIAL,
         {D3DLIGHT_POINT}},
        {"three lights, normalised, range fog",
         true,
         true,
         true,
         D3DFOG_LINEAR,
         1.0f,
         2.0f,
         D3DMCS_MATERIAL,
         D3DMCS_COLOR2,
         D3DMCS_COLOR1,
         {D3DLIGHT_POINT, D3DLIGHT_DIRECTIONAL, D3DLIGHT_POINT}},
        {"directional, specular source, exp fog",
         true,
         false,
         false,
         D3DFOG_EXP,
         0,
         0,
         D3DMCS_COLOR2,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         {D3DLIGHT_DIRECTIONAL}},
        {"lit without lights, exp2 fog",
         true,
         true,
         false,
         D3DFOG_EXP2,
         0,
         0,
         D3DMCS_MATERIAL,
         D3DMCS_MATERIAL,
         D3DMCS_MATERIAL,
         {}},
        {"fog start equals end",
         true,
         false,
         false,
         D3DFOG_LINEAR,
         1.5f,
         1.5f,
         D3DMCS_COLOR1,
         D3DMCS_COLOR1,
         D3DMCS_COLOR1,
         {D3DLIGHT_POINT, D3DLIGHT_POINT}},
        {"spot lights (one at a time)",
         true,
         false,
         false,
         D3DFOG_NONE,
         0,
         0,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         D3DMCS_MATERIAL,
         {D3DLIGHT_SPOT, D3DLIGHT_POINT, D3DLIGHT_SPOT}},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    // 203 = 50 × 4 + 3, so three vertices are left over after the groups of four.
    std::vector<Input> in(203); // not a multiple of four: the last ones take the one-at-a-time path
    for (Input& v : in) v = {u(rng), u(rng), u(rng), u(rng), u(rng), u(rng), (DWORD)rng(), (DWORD)rng()};
    // A zero normal makes normalising divide by a zero length, and both paths must give the same
    // bits for it.
    in[3] = {0, 0, 0, 0, 0, 0, 0, 0}; // a zero normal
    // Vertex 7 is the last lane of the second group of four, so a NaN position must not change
    // what its neighbours 4 to 6 produce.
    in[7].x = NAN;
    for (const StateCase& c : cases) {
        VertexState s = MakeState(c, rng);
        // The full format, then position and normal without colours, then position alone; each
        // state case runs under all three.
        for (DWORD fvf : {kFvf, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL), (DWORD)D3DFVF_XYZ}) {
            VertexFormat f;
            ASSERT_TRUE(ParseVertexFormat(fvf, &f));
            std::vector<uint8_t> data(in.size() * f.stride);
            for (size_t i = 0; i < in.size(); ++i) {
                uint8_t* d = data.data() + i * f.stride;
                memcpy(d, &in[i].x, 12);
                // A negative offset means the format has no such field, so nothing is copied for
                // it.
                if (f.normal >= 0) memcpy(d + f.normal, &in[i].nx, 12);
                if (f.diffuse >= 0) memcpy(d + f.diffuse, &in[i].diffuse, 4);
                if (f.specular >= 0) memcpy(d + f.specular, &in[i].specular, 4);
            }
            std::vector<ClipVertex> fast(in.size()), ref(in.size());
            // The whole array goes through ProcessVertices in one call; ProcessVertex, called one
            // vertex at a time, gives the reference.
            ProcessVertices(s, f, data.data(), (int)in.size(), fast.data());
            for (size_t i = 0; i < in.size(); ++i) ProcessVertex(s, f, data.data() + i * f.stride, &ref[i]);
            // Every vertex is compared rather than stopping early, so the message gives both how
            // many differ and the first one that does.
            int differ = 0, first = -1;
            for (size_t i = 0; i < in.size(); ++i)
                if (!SameBits(fast[i], ref[i])) {
                    if (first < 0) first = (int)i;
                    ++differ;
                }
            EXPECT_EQ(differ, 0) << c.name << ", fvf " << fvf << ": first at vertex " << first;
        }
    }
}

} // namespace
