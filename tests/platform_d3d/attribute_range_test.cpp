// attribute_range_test.cpp -- no shaded value leaves the range of its triangle's vertex values
//
// A property that needs no reference picture: whatever the triangle, under
// any perspective and whatever the clipper cuts off, the colour channels,
// alpha, fog factor and depth that a pixel is shaded with lie within the
// values at the triangle's vertices (one step of rounding allowed). The
// layer's probe (ProbeAttribute) writes each attribute's fixed-point value at
// every pixel instead of a colour. Seeded random triangles with vertex values
// at and near the ends of their ranges, vertices behind the near plane, past
// the guard band and behind the eye, each drawn alone, solid, as wireframe or
// as lines, by each family of pixel routines.
//
// The bound is the range of the triangle as given: the clipper's new vertices
// interpolate between given ones, so a clipped piece's range lies within it.
//
// Settings (environment):
//   QM_PROPERTY_CASES=N  how many triangles (default 800, fewer under the
//                        sanitizers); a long run takes millions
//   QM_PROPERTY_SEED=S   the first triangle's seed (default 1); with
//                        QM_PROPERTY_CASES=1 it replays one failing triangle
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "canvas.h"
#include "d3d/memory_device.h"
#include "d3d/vertex_stage.h"
#include "seeded_rng.h"

namespace {

using w32::d3d::kAlpha;
using w32::d3d::kAttributeCount;
using w32::d3d::kBlue;
using w32::d3d::kFog;
using w32::d3d::kGreen;
using w32::d3d::kRed;

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultCases = 150;
#else
constexpr uint64_t kDefaultCases = 800;
#endif
constexpr int kMaxReports = 5;
constexpr uint16_t kUntouched = 0xFFFF; // above every fixed-point value: no pixel written

DWORD Bits(float v)
{
    DWORD d;
    memcpy(&d, &v, sizeof d);
    return d;
}

// The fixed-point formats the probe reports: colour channels 8.7 (128 per
// level), alpha and fog factor Q15 (32767 for 1).
constexpr double kScale[kAttributeCount] = {128.0, 128.0, 128.0, 32767.0 / 255.0, 32767.0};
const char* const kNames[kAttributeCount] = {"red", "green", "blue", "alpha", "fog"};

// One triangle in camera space under a perspective with near plane zn and
// Q = far / (far - near) (1: no far plane), fogged linearly from fogStart to
// fogEnd.
struct RangeCase {
    uint64_t seed;
    int width, height;
    float sx, sy, zn, q;
    float fogStart, fogEnd;
    D3DPRIMITIVETYPE type; // a triangle list or its edges as a line list
    DWORD fill;            // D3DFILL_SOLID or D3DFILL_WIREFRAME for the triangle
    ColorVertex v[3];

    std::string Describe() const
    {
        std::ostringstream o;
        o << "seed " << seed << ": target " << width << "x" << height << ", projection x " << sx << " y " << sy
          << " near " << zn << " Q " << q << ", fog " << fogStart << ".." << fogEnd << ", "
          << (type == D3DPT_LINELIST ? "lines" : (fill == D3DFILL_SOLID ? "solid" : "wireframe"))
          << "; vertices (x, y, z, ARGB):";
        for (const ColorVertex& p : v) {
            char c[16];
            snprintf(c, sizeof c, "%08X", (unsigned)p.color);
            o << " (" << p.x << ", " << p.y << ", " << p.z << ", " << c << ")";
        }
        return o.str();
    }
};

uint8_t Channel(Rng& r)
{
    return (uint8_t)r.Pick({0u, 1u, 2u, 128u, 253u, 254u, 255u, r.Bits() & 0xFF, r.Bits() & 0xFF});
}

RangeCase MakeCase(uint64_t seed)
{
    Rng r(seed);
    RangeCase c;
    c.seed = seed;
    c.width = r.I(4, 200);
    c.height = r.I(4, 150);
    c.sx = r.LogF(0.3, 4.0);
    c.sy = r.Chance(0.5) ? c.sx * (float)c.width / (float)c.height : r.LogF(0.3, 4.0);
    c.zn = r.LogF(0.05, 4.0);
    c.q = r.Chance(0.5) ? 1.0f : 1.0f / (1.0f - 1.0f / r.LogF(1.5, 1e3));
    const double kind = r.Unit();
    c.type = kind < 0.15 ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    c.fill = kind < 0.45 ? D3DFILL_WIREFRAME : D3DFILL_SOLID;
    const bool steepEverywhere = r.Chance(0.2); // the whole triangle close under the eye
    for (ColorVertex& p : c.v) {
        float z;
        const double where = r.Unit();
        if (where < 0.12) { // behind the eye or between it and the near plane: clipped
            z = r.Chance(0.5) ? -c.zn * r.LogF(1e-3, 10.0) : c.zn * r.F(0.0, 1.0);
            p.x = r.F(-3, 3) * c.zn;
            p.y = r.F(-3, 3) * c.zn;
        } else {
            z = c.zn * (r.Chance(0.1) ? 1.0f + r.LogF(1e-6, 1e-2) : r.LogF(1.0, steepEverywhere ? 3.0 : 300.0));
            // A pixel in or around the target, or far past the guard band.
            const float spread = where < 0.3 ? 12.0f : 1.6f;
            const float px = r.F(-spread, spread) * (float)c.width, py = r.F(-spread, spread) * (float)c.height;
            p.x = (2.0f * px / (float)c.width - 1.0f) * z / c.sx;
            p.y = (1.0f - 2.0f * py / (float)c.height) * z / c.sy;
        }
        p.z = z;
        p.color = 0;
        for (int shift : {24, 16, 8, 0}) p.color |= (DWORD)Channel(r) << shift;
    }
    // Linear fog over the triangle's distances, starting or ending at, near
    // or between them, so that factors of exactly and nearly 0 and 1 come up.
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = std::fabs(c.v[i].z);
    const float dMin = std::min({d[0], d[1], d[2]}), dMax = std::max({d[0], d[1], d[2]});
    const float span = std::max(dMax - dMin, 1e-3f);
    c.fogStart = dMin + span * r.Pick({0.0f, -1e-4f, 1e-4f, -0.5f, r.F(0, 1)});
    const float length = span * r.Pick({1.0f, 1.0001f, 0.5f, r.LogF(0.01, 30.0)});
    c.fogEnd = c.fogStart + (r.Chance(0.1) ? -length : length); // now and then turned round
    return c;
}

// Attribute k of a vertex as the device takes it in, 0..255 or the fog factor 0..1.
double VertexValue(const RangeCase& c, const ColorVertex& v, int k)
{
    switch (k) {
    case kRed: return (v.color >> 16) & 0xFF;
    case kGreen: return (v.color >> 8) & 0xFF;
    case kBlue: return v.color & 0xFF;
    case kAlpha: return v.color >> 24;
    default: return std::clamp((c.fogEnd - std::fabs((double)v.z)) / ((double)c.fogEnd - c.fogStart), 0.0, 1.0);
    }
}

struct Bound {
    int lo, hi;
};

// The range of attribute k over the vertices, fixed point, one step wider.
Bound AttributeBound(const RangeCase& c, int k)
{
    double lo = 1e30, hi = -1e30;
    for (const ColorVertex& v : c.v) {
        lo = std::min(lo, VertexValue(c, v, k));
        hi = std::max(hi, VertexValue(c, v, k));
    }
    return {(int)std::floor(lo * kScale[k]) - 1, (int)std::ceil(hi * kScale[k]) + 1};
}

// The range of the stored depth: each vertex's Z/W in front of the near plane,
// 0 where the near plane cuts, 1 where the far plane does.
Bound DepthBound(const RangeCase& c)
{
    double lo = 1e30, hi = -1e30;
    for (const ColorVertex& v : c.v) {
        double zs = v.z < c.zn ? 0.0 : std::min(1.0, (double)c.q * (1.0 - (double)c.zn / v.z));
        lo = std::min(lo, zs);
        hi = std::max(hi, zs);
    }
    return {(int)std::floor(lo * 65535.0) - 1, (int)std::ceil(hi * 65535.0) + 1};
}

class AttributeRange : public EveryFamily {
protected:
    void TearDown() override
    {
        w32::d3d::ProbeAttribute(-1); // also when a test stopped short
        EveryFamily::TearDown();
    }
};

TEST_P(AttributeRange, EveryPixelIsShadedWithinItsTrianglesVertexValues)
{
    const uint64_t count = Setting("QM_PROPERTY_CASES", kDefaultCases);
    const uint64_t first = Setting("QM_PROPERTY_SEED", 1);
    const auto start = std::chrono::steady_clock::now();
    int reports = 0;
    uint64_t ran = 0, drawing = 0, pixels = 0;
    for (uint64_t seed = first; seed < first + count && reports < kMaxReports; ++seed, ++ran) {
        const RangeCase c = MakeCase(seed);
        Canvas cv(c.width, c.height);
        D3DMATRIX projection{};
        projection._11 = c.sx;
        projection._22 = c.sy;
        projection._33 = c.q;
        projection._34 = 1.0f;
        projection._43 = -c.q * c.zn;
        ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
        cv.Set(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        cv.Set(D3DRENDERSTATE_FILLMODE, c.fill);
        cv.Set(D3DRENDERSTATE_FOGENABLE, TRUE);
        cv.Set(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
        cv.Set(D3DRENDERSTATE_FOGSTART, Bits(c.fogStart));
        cv.Set(D3DRENDERSTATE_FOGEND, Bits(c.fogEnd));
        const std::vector<ColorVertex> v(c.v, c.v + 3);
        const std::vector<WORD> lines = {0, 1, 1, 2, 2, 0};
        std::string failure;
        bool drew = false;
        for (int k = 0; k < kAttributeCount && failure.empty(); ++k) {
            w32::d3d::ProbeAttribute(k);
            cv.ClearAll(0xFFFFFFFF, 1.0f);
            EXPECT_EQ(c.type == D3DPT_LINELIST ? cv.Draw(D3DPT_LINELIST, v, lines) : cv.Triangles(v), D3D_OK);
            const Bound b = AttributeBound(c, k), z = DepthBound(c);
            for (int y = 0; y < c.height && failure.empty(); ++y)
                for (int x = 0; x < c.width && failure.empty(); ++x) {
                    const int value = cv.At(x, y);
                    if (value == kUntouched) continue;
                    drew = true;
                    pixels += k == 0;
                    std::ostringstream o;
                    if (value < b.lo || value > b.hi)
                        o << kNames[k] << " " << value << " at (" << x << ", " << y << ") outside " << b.lo << ".."
                          << b.hi;
                    else if (k == 0 && (cv.DepthAt(x, y) < z.lo || cv.DepthAt(x, y) > z.hi))
                        o << "depth " << cv.DepthAt(x, y) << " at (" << x << ", " << y << ") outside " << z.lo << ".."
                          << z.hi;
                    failure = o.str();
                }
        }
        w32::d3d::ProbeAttribute(-1);
        drawing += drew;
        if (!failure.empty()) {
            ADD_FAILURE() << failure << "\n  " << c.Describe() << "\n  replay: QM_PROPERTY_SEED=" << seed
                          << " QM_PROPERTY_CASES=1 platform_d3d_test --gtest_filter='*AttributeRange*'";
            ++reports;
        }
        if (count >= 100000 && (seed - first + 1) % 100000 == 0) // a long run says how far it is
            fprintf(stderr, "attribute range: %llu triangles, %.0f s\n", (unsigned long long)(seed - first + 1),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Triangles wholly off the target check nothing; most must draw.
    EXPECT_GE(drawing * 2, ran) << "too few triangles draw anything";
    printf("attribute range: %llu triangles from seed %llu, %llu drew %llu pixels, %.1f s\n", (unsigned long long)ran,
           (unsigned long long)first, (unsigned long long)drawing, (unsigned long long)pixels,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Long thin quads, black over white, whose alpha rises to 0xFF at their
// right ends, a sixteenth of a pixel past the last pixel centre: a pixel is
// at most a quarter white. An alpha stepped past 1 that wrapped to 0 drew
// the white background.
TEST_P(AttributeRange, AlphaRisingToOpaqueNeverShowsTheBackground)
{
    const int w = 112, h = 48;
    Canvas cv(w, h, false);
    cv.Set(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    cv.Set(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    cv.Set(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    cv.ClearAll(0x00FFFFFF);
    // Row y: one pixel tall, from x = 0 to the last pixel of a group of
    // sixteen, its alpha rising from 0xC0 or more.
    auto last = [](int y) { return 16 * (2 + y % 5) - 1; };
    std::vector<ColorVertex> quads;
    for (int y = 0; y < h; ++y) {
        const float x1 = (float)last(y) + 0.0625f, top = (float)y - 0.5f, bottom = (float)y + 0.5f;
        const DWORD left = (DWORD)(0xFE - 4 * (y / 5)) << 24, right = 0xFF000000;
        const ColorVertex a = cv.Vertex(-0.5f, top, 0.5f, left), b = cv.Vertex(x1, top, 0.5f, right),
                          c = cv.Vertex(x1, bottom, 0.5f, right), d = cv.Vertex(-0.5f, bottom, 0.5f, left);
        quads.insert(quads.end(), {a, b, c, a, c, d});
    }
    ASSERT_EQ(cv.Triangles(quads), D3D_OK);
    // A quarter of white (alpha 0xC0 and up: 63 of 255) is red level 8 of 31
    // at most; white is 31.
    int brightest = 0, atX = 0, atY = 0, whiteBeyond = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int red = cv.At(x, y) >> 11;
            if (x > last(y))
                whiteBeyond += cv.At(x, y) == 0xFFFF;
            else if (red > brightest)
                std::tie(brightest, atX, atY) = std::tuple(red, x, y);
        }
    EXPECT_LE(brightest, 8) << "pixel (" << atX << ", " << atY << "): " << std::hex << cv.At(atX, atY);
    int expectedBeyond = 0;
    for (int y = 0; y < h; ++y) expectedBeyond += w - 1 - last(y);
    EXPECT_EQ(whiteBeyond, expectedBeyond) << "the quads end where they should";
}

// Green hillsides through the editor's projection and fog (linear from 45 to
// 55 in the sky colour 0x00007CF0), seen from the editor's height and tilt,
// up to a view depth of 50: fogged at most halfway, so no pixel is more than
// half sky blue. (Flat ground would not do: seen without roll, a row of it
// lies at one depth, and its fog does not change along the row.) A fog
// factor stepped past 1 that wrapped to 0 drew pixels all sky blue where the
// fog begins.
TEST_P(AttributeRange, GroundWhereTheFogBeginsShowsNoSkyColouredPixel)
{
    const int w = 640, h = 480;
    const float pitch = 0.5235988f, eyeY = 18.0f; // 30 degrees down from 18 units up
    const float c = cosf(pitch), s = sinf(pitch);
    D3DMATRIX projection{}, view{};
    projection._11 = 2.0f;
    projection._22 = 2.0f * (float)w / (float)h;
    projection._33 = projection._34 = 1.0f;
    projection._43 = -1.0f;
    view._11 = 1.0f;
    view._22 = c;
    view._23 = -s;
    view._32 = s;
    view._33 = c;
    view._42 = -eyeY * c;
    view._43 = eyeY * s;
    view._44 = 1.0f;
    auto depth = [&](const ColorVertex& v) { return -v.y * s + v.z * c + eyeY * s; };
    for (float slope : {-0.3f, 0.3f})
        for (float shift : {0.0f, 0.3f, 0.7f, 1.1f, 1.5f}) {
            Canvas cv(w, h);
            ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
            ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view), D3D_OK);
            cv.Set(D3DRENDERSTATE_FOGENABLE, TRUE);
            cv.Set(D3DRENDERSTATE_FOGCOLOR, 0x00007CF0);
            cv.Set(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
            cv.Set(D3DRENDERSTATE_FOGSTART, Bits(45.0f));
            cv.Set(D3DRENDERSTATE_FOGEND, Bits(55.0f));
            cv.ClearAll(0);
            // Cells of 2 units, as the editor's patch has, rising sideways.
            std::vector<ColorVertex> ground;
            auto point = [&](float x, float z) { return ColorVertex{x, slope * x, z, 0x0050A000}; };
            for (float z = -20.0f + shift; z < 60.0f; z += 2.0f)
                for (float x = -60.0f + shift; x < 60.0f; x += 2.0f) {
                    const ColorVertex a = point(x, z), b = point(x + 2, z), d = point(x + 2, z + 2),
                                      e = point(x, z + 2);
                    if (std::max({depth(a), depth(b), depth(d), depth(e)}) <= 50.0f)
                        ground.insert(ground.end(), {a, b, d, a, d, e});
                }
            ASSERT_EQ(cv.Triangles(ground), D3D_OK);
            // Half of the sky's blue (240) is 120, level 14.6 of 31.
            int bluest = 0, atX = 0, atY = 0, drawn = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int blue = cv.At(x, y) & 31;
                    drawn += cv.At(x, y) != 0;
                    if (blue > bluest) std::tie(bluest, atX, atY) = std::tuple(blue, x, y);
                }
            EXPECT_LE(bluest, 15) << "slope " << slope << ", shift " << shift << ", pixel (" << atX << ", " << atY
                                  << "): " << std::hex << cv.At(atX, atY);
            EXPECT_GT(drawn, w * h / 4) << "slope " << slope << ", shift " << shift;
        }
}

INSTANTIATE_EVERY_FAMILY(AttributeRange);

} // namespace
