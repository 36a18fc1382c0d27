// pixel_ops_test.cpp -- depth test and write, blending, dithering and rounding to RGB565
#include "canvas.h"

#include <cmath>
#include <set>

namespace {

constexpr DWORD kRed = 0x00FF0000;

// A full-screen quad at depth z.
std::vector<ColorVertex> Quad(const Canvas& cv, float z, DWORD c)
{
    float w = (float)cv.width, h = (float)cv.height;
    return {cv.Vertex(0, 0, z, c), cv.Vertex(w, 0, z, c), cv.Vertex(w, h, z, c),
            cv.Vertex(0, 0, z, c), cv.Vertex(w, h, z, c), cv.Vertex(0, h, z, c)};
}

class PixelOps : public EveryFamily {};

// incoming <func> stored, for an incoming depth nearer, equal and farther than
// the stored 0.5.
TEST_P(PixelOps, EveryDepthFunction)
{
    struct Case {
        DWORD func;
        bool nearer, equal, farther;
    } cases[] = {
        {D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
        {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
        {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true},
    };
    for (const Case& c : cases) {
        const std::pair<float, bool> probes[] = {{0.25f, c.nearer}, {0.5f, c.equal}, {0.75f, c.farther}};
        for (auto [z, passes] : probes) {
            Canvas cv(8, 4);
            cv.ClearAll(0, 0.5f);
            cv.Set(D3DRENDERSTATE_ZFUNC, c.func);
            ASSERT_EQ(cv.Triangles(Quad(cv, z, kRed)), D3D_OK);
            uint16_t stored = (uint16_t)std::lround((passes ? z : 0.5f) * 65535.0f);
            EXPECT_EQ(cv.Count(0xF800), passes ? 32 : 0) << "func " << c.func << " z " << z;
            EXPECT_EQ(cv.DepthAt(3, 2), stored) << "func " << c.func << " z " << z;
        }
    }
}

// What the editor relies on: a far layer drawn after a near one is hidden with
// LESSEQUAL and shows with ALWAYS; with ZWRITEENABLE off the test still runs
// but the depth stays; without ZENABLE nothing is tested.
TEST_P(PixelOps, LessEqualAgainstAlways)
{
    struct Case {
        DWORD func, zwrite, zenable;
        uint16_t pixel, depth;
    } cases[] = {
        {D3DCMP_LESSEQUAL, TRUE, TRUE, 0x001F, 16384},
        {D3DCMP_ALWAYS, TRUE, TRUE, 0xF800, 49151},
        {D3DCMP_ALWAYS, FALSE, TRUE, 0xF800, 16384},
        {D3DCMP_LESSEQUAL, TRUE, FALSE, 0xF800, 16384},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8);
        ASSERT_EQ(cv.Triangles(Quad(cv, 0.25f, 0x0000FF)), D3D_OK);
        cv.Set(D3DRENDERSTATE_ZFUNC, c.func);
        cv.Set(D3DRENDERSTATE_ZWRITEENABLE, c.zwrite);
        cv.Set(D3DRENDERSTATE_ZENABLE, c.zenable);
        ASSERT_EQ(cv.Triangles(Quad(cv, 0.75f, kRed)), D3D_OK);
        EXPECT_EQ(cv.At(4, 4), c.pixel) << "func " << c.func << " zwrite " << c.zwrite << " zenable " << c.zenable;
        EXPECT_EQ(cv.DepthAt(4, 4), c.depth);
    }
}

// Final = Src·SrcFactor + Dst·DestFactor over a destination read back from
// RGB565 by bit replication: ground (200, 100, 50) is stored as (24, 25, 6)
// and reads as (198, 101, 49). The wire overlay's pair (INVSRCALPHA, SRCALPHA)
// with alpha 0.9 keeps 90 % of the ground: 0.098·26 + 0.902·(198, 101, 49).
TEST_P(PixelOps, BlendFactors)
{
    struct Case {
        const char* name;
        DWORD src, dst;
        D3DCOLOR source;
        int r, g, b; // RGB565 fields
    } cases[] = {
        {"wire overlay: (181.1, 93.7, 46.8)", D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 0xE61A1A1A, 22, 23, 6},
        {"usual transparency: (226.6, 178.3, 152.4)", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FFFFFF, 28, 44, 19},
        {"one one adds: (214, 133, 97)", D3DBLEND_ONE, D3DBLEND_ONE, 0x00102030, 26, 33, 12},
        {"one one saturates", D3DBLEND_ONE, D3DBLEND_ONE, 0x00FFFFFF, 31, 63, 31},
        {"zero one keeps the ground", D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF00FF00, 24, 25, 6},
        {"one zero replaces", D3DBLEND_ONE, D3DBLEND_ZERO, 0x00102030, 2, 8, 6},
        {"both inverse source alpha = the overlay pair", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, 0xE61A1A1A, 22, 23,
         6},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8);
        cv.ClearAll(0x00C86432, 1.0f);
        cv.Set(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        cv.Set(D3DRENDERSTATE_SRCBLEND, c.src);
        cv.Set(D3DRENDERSTATE_DESTBLEND, c.dst);
        ASSERT_EQ(cv.Triangles(Quad(cv, 0.5f, c.source)), D3D_OK);
        uint16_t got = cv.At(3, 3);
        EXPECT_EQ(got >> 11, c.r) << c.name;
        EXPECT_EQ((got >> 5) & 63, c.g) << c.name;
        EXPECT_EQ(got & 31, c.b) << c.name;
    }
}

// Without dithering each 8-bit channel goes to the nearest RGB565 level:
// level = round(v x 31 / 255) for red and blue, round(v x 63 / 255) for green
// (no v falls half-way). Cutting the fraction instead differs from 3 on.
TEST_P(PixelOps, PlainRoundingGoesToTheNearestLevel)
{
    Canvas cv(256, 1, false);
    std::vector<ColorVertex> v;
    for (int x = 0; x < 256; ++x) v.push_back(cv.Vertex((float)x, 0, 0.5f, (DWORD)x * 0x010101));
    ASSERT_EQ(cv.device->DrawPrimitive(D3DPT_POINTLIST, kColorFvf, v.data(), (DWORD)v.size(), 0), D3D_OK);
    // Worked out by hand: grey 3 is (0.36, 0.74, 0.36) levels, 5 is (0.61,
    // 1.24, 0.61), 128 is (15.56, 31.62, 15.56), 252 is (30.64, 62.26, 30.64).
    const struct {
        int grey;
        uint16_t pixel;
    } greys[] = {{0, 0x0000}, {3, 0x0020}, {5, 0x0821}, {13, 0x1062}, {128, 0x8410}, {252, 0xFFDF}, {255, 0xFFFF}};
    for (const auto& g : greys) EXPECT_EQ(cv.At(g.grey, 0), g.pixel) << "grey " << g.grey;
    for (int x = 0; x < 256; ++x) {
        const uint16_t r = (uint16_t)std::lround(x * 31 / 255.0), g = (uint16_t)std::lround(x * 63 / 255.0);
        ASSERT_EQ(cv.At(x, 0), (uint16_t)(r << 11 | g << 5 | r)) << "grey " << x;
    }
}

// A flat colour between two RGB565 levels: one level everywhere without
// dithering; with it a fixed 4 × 4 pattern of both levels whose mean is the colour.
TEST_P(PixelOps, DitherPattern)
{
    // red 0x84 = 132: 132·31/255 = 16.05 levels; green 0x86 = 134: 33.1; blue 0x0C = 12: 1.46
    const DWORD color = 0x0084860C;
    for (bool dither : {false, true}) {
        Canvas cv(8, 8);
        cv.Set(D3DRENDERSTATE_DITHERENABLE, dither);
        ASSERT_EQ(cv.Triangles(Quad(cv, 0.5f, color)), D3D_OK);
        double sumR = 0, sumB = 0;
        std::set<uint16_t> distinct;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint16_t p = cv.At(x, y);
                sumR += p >> 11;
                sumB += p & 31;
                distinct.insert(p);
                ASSERT_EQ(p, cv.At(x & 3, y & 3)) << "period 4 at " << x << "," << y; // the pattern repeats
            }
        if (!dither) {
            EXPECT_EQ(distinct.size(), 1u);
            EXPECT_EQ(cv.At(0, 0), 0x8421); // levels 16, 33 and 1
        } else {
            EXPECT_GT(distinct.size(), 1u);
            EXPECT_NEAR(sumR / 64, 132 * 31 / 255.0, 1.0 / 16);
            EXPECT_NEAR(sumB / 64, 12 * 31 / 255.0, 1.0 / 16);
            // Blue 1.46 levels: about half the pixels of each 2 × 2 block take level 2.
            int high = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) high += (cv.At(x, y) & 31) == 2;
            EXPECT_EQ(high, 7); // thresholds 9.5/16 .. 15.5/16 lift 1.46 over 2
        }
    }
}

INSTANTIATE_EVERY_FAMILY(PixelOps);

} // namespace
