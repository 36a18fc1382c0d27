// coverage_test.cpp -- which pixels a filled triangle covers: fill rule, shared edges, culling
#include "canvas.h"

#include <cmath>

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;

class Coverage : public EveryFamily {};

// The classic checks of the top-left rule with pixel centres at integers.
TEST_P(Coverage, TopLeftRuleCounts)
{
    struct Case {
        const char* name;
        float v[3][2];
        int pixels;
    } cases[] = {
        {"upper right half of the square owns the diagonal", {{0, 0}, {5, 0}, {5, 5}}, 15},
        {"lower left half does not", {{0, 5}, {0, 0}, {5, 5}}, 10},
        {"flat top: top row in, rows of 5, 4, 2", {{1, 1}, {6, 1}, {1, 4}}, 11},
        {"sub-pixel vertices", {{0.25f, 0.5f}, {7.75f, 1.5f}, {3.5f, 6.25f}}, -1},
    };
    for (const Case& c : cases) {
        Canvas cv(16, 16);
        ASSERT_EQ(
            cv.Triangles({cv.Vertex(c.v[0][0], c.v[0][1], 0.5f, kWhite), cv.Vertex(c.v[1][0], c.v[1][1], 0.5f, kWhite),
                          cv.Vertex(c.v[2][0], c.v[2][1], 0.5f, kWhite)}),
            D3D_OK);
        int expected = c.pixels;
        if (expected < 0) { // count the centres inside by the half-plane tests directly
            expected = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    bool in = true;
                    for (int e = 0; e < 3; ++e) {
                        const float* a = c.v[e];
                        const float* b = c.v[(e + 1) % 3];
                        double side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
                        in &= side > 0; // no centre lies on an edge in this case
                    }
                    expected += in;
                }
        }
        EXPECT_EQ(cv.Count(0xFFFF), expected) << c.name << "\n" << cv.Mask();
    }
}

TEST_P(Coverage, RightTriangleHasExactRows)
{
    Canvas cv(8, 8);
    ASSERT_EQ(
        cv.Triangles({cv.Vertex(0, 0, 0.5f, kWhite), cv.Vertex(5, 0, 0.5f, kWhite), cv.Vertex(5, 5, 0.5f, kWhite)}),
        D3D_OK);
    EXPECT_EQ(cv.Mask(), "#####...\n"
                         ".####...\n"
                         "..###...\n"
                         "...##...\n"
                         "....#...\n"
                         "........\n"
                         "........\n"
                         "........\n");
}

// A square cut into many triangles with jittered sub-pixel inner vertices:
// drawn with additive blending every pixel of the square must be hit exactly
// once (a gap leaves black, an overlap doubles the colour) and nothing outside.
TEST_P(Coverage, SharedEdgesNeitherGapNorOverlap)
{
    Canvas cv(32, 32);
    cv.Set(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    cv.Set(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    cv.Set(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    const int n = 6; // 6 x 6 cells over [3, 27)
    std::vector<ColorVertex> v;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            float x = 3 + 4.0f * c, y = 3 + 4.0f * r;
            if (r > 0 && r < n && c > 0 && c < n) { // inner vertices move off the pixel grid
                x += 1.37f * std::sin(r * 7.1f + c * 3.3f);
                y += 1.29f * std::cos(r * 2.7f + c * 5.9f);
            }
            v.push_back(cv.Vertex(x, y, 0.5f, 0x00100000)); // red 16: stored as 2 of 31
        }
    std::vector<WORD> idx;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            WORD b = (WORD)(r * (n + 1) + c);
            bool flip = (r + c) & 1; // both diagonals, both windings
            if (flip)
                idx.insert(idx.end(),
                           {b, (WORD)(b + n + 1), (WORD)(b + 1), (WORD)(b + n + 1), (WORD)(b + n + 2), (WORD)(b + 1)});
            else
                idx.insert(idx.end(), {b, (WORD)(b + 1), (WORD)(b + n + 2), b, (WORD)(b + n + 2), (WORD)(b + n + 1)});
        }
    ASSERT_EQ(cv.Draw(D3DPT_TRIANGLELIST, v, idx), D3D_OK);
    const uint16_t once = 2 << 11;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 3 && x < 27 && y >= 3 && y < 27;
            ASSERT_EQ(cv.At(x, y), inside ? once : 0) << "pixel " << x << "," << y << "\n" << cv.Mask();
        }
}

// D3DCULL_CCW (the default) drops triangles whose vertices run
// counter-clockwise on the screen, D3DCULL_CW clockwise ones.
TEST_P(Coverage, CullingByWinding)
{
    struct Case {
        DWORD mode;
        bool clockwise;
        bool drawn;
    } cases[] = {
        {D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8);
        cv.Set(D3DRENDERSTATE_CULLMODE, c.mode);
        ColorVertex a = cv.Vertex(1, 1, 0.5f, kWhite), b = cv.Vertex(6, 1, 0.5f, kWhite),
                    d = cv.Vertex(1, 6, 0.5f, kWhite);
        ASSERT_EQ(c.clockwise ? cv.Triangles({a, b, d}) : cv.Triangles({a, d, b}), D3D_OK);
        EXPECT_EQ(cv.Count(0xFFFF) > 0, c.drawn) << "mode " << c.mode << " clockwise " << c.clockwise;
    }
}

TEST_P(Coverage, DefaultCullModeIsCounterClockwise)
{
    Canvas cv(8, 8);
    DWORD mode = 0;
    w32::d3d::RenderTarget t{cv.color.data(), 8, nullptr, 0, 8, 8};
    IDirect3DDevice7* fresh = nullptr;
    ASSERT_EQ(w32::d3d::CreateMemoryDevice(t, &fresh), D3D_OK);
    fresh->GetRenderState(D3DRENDERSTATE_CULLMODE, &mode);
    EXPECT_EQ(mode, (DWORD)D3DCULL_CCW);
    fresh->Release();
}

// Gouraud colour and depth are linear across the triangle.
TEST_P(Coverage, GouraudInterpolation)
{
    Canvas cv(16, 16);
    // Red rises from 0 at x = 0 to 255 at x = 15 across a rectangle.
    auto V = [&](float x, float y, DWORD c) { return cv.Vertex(x, y, x / 16.0f, c); };
    ASSERT_EQ(cv.Triangles({V(0, 0, 0x000000), V(15, 0, 0xFF0000), V(15, 16, 0xFF0000), V(0, 0, 0x000000),
                            V(15, 16, 0xFF0000), V(0, 16, 0x000000)}),
              D3D_OK);
    for (int x = 0; x < 15; ++x) {
        int expected = (int)(x * 17.0f * 31 / 255 + 0.5f);
        EXPECT_EQ(cv.At(x, 8) >> 11, expected) << "x " << x;
        EXPECT_NEAR(cv.DepthAt(x, 8), x / 16.0 * 65535, 1.0) << "x " << x;
    }
}

INSTANTIATE_EVERY_FAMILY(Coverage);

} // namespace
