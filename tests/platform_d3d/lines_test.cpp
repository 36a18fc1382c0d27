// lines_test.cpp -- line lists and wireframe: which pixels, both ends, either direction
#include "canvas.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

class Lines : public EveryFamily {};

TEST_P(Lines, PixelsOfSegments)
{
    struct Case {
        const char* name;
        float a[2], b[2];
        const char* mask;
    } cases[] = {
        {"horizontal, both ends", {1, 1}, {5, 1}, ".......\n.#####.\n.......\n.......\n"},
        {"vertical", {2, 0}, {2, 3}, "..#....\n..#....\n..#....\n..#....\n"},
        {"diagonal", {0, 0}, {3, 3}, "#......\n.#.....\n..#....\n...#...\n"},
        {"shallow: minor steps at the halves", {0, 0}, {6, 2}, "##.....\n..###..\n.....##\n.......\n"},
        {"single point", {4, 2}, {4, 2}, ".......\n.......\n....#..\n.......\n"},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            Canvas cv(7, 4);
            ColorVertex a = cv.Vertex(c.a[0], c.a[1], 0.5f, kWhite), b = cv.Vertex(c.b[0], c.b[1], 0.5f, kWhite);
            ASSERT_EQ(cv.Draw(D3DPT_LINELIST,
                              reversed ? std::vector<ColorVertex>{b, a} : std::vector<ColorVertex>{a, b}, {0, 1}),
                      D3D_OK);
            EXPECT_EQ(cv.Mask(), c.mask) << c.name << (reversed ? " (reversed)" : "");
        }
    }
}

// Wireframe draws the three edges as lines, the inside stays empty.
TEST_P(Lines, WireframeTriangleEdges)
{
    Canvas cv(8, 8);
    cv.Set(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
    ASSERT_EQ(
        cv.Triangles({cv.Vertex(1, 1, 0.5f, kWhite), cv.Vertex(6, 1, 0.5f, kWhite), cv.Vertex(1, 6, 0.5f, kWhite)}),
        D3D_OK);
    EXPECT_EQ(cv.Mask(), "........\n"
                         ".######.\n"
                         ".#...#..\n"
                         ".#..#...\n"
                         ".#.#....\n"
                         ".##.....\n"
                         ".#......\n"
                         "........\n");
}

// Wireframe edges take their depth from the triangle's own plane, so an
// overlay drawn with LESSEQUAL over the same triangles shows on every edge
// pixel that the solid pass wrote, even on a steep, sloping depth ramp.
TEST_P(Lines, WireOverSolidPassesLessEqual)
{
    Canvas cv(32, 32);
    std::vector<ColorVertex> v;
    std::vector<WORD> idx;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) {
            float x = 1 + 7.5f * c, y = 1 + 7.25f * r;
            float z = 0.2f + 0.02f * x + 0.013f * y + 0.05f * ((r * 3 + c * 5) % 4); // creased
            v.push_back(cv.Vertex(x, y, z, 0x00FF0000));
        }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            WORD b = (WORD)(r * 5 + c);
            idx.insert(idx.end(), {b, (WORD)(b + 1), (WORD)(b + 5), (WORD)(b + 5), (WORD)(b + 1), (WORD)(b + 6)});
        }
    ASSERT_EQ(cv.Draw(D3DPT_TRIANGLELIST, v, idx), D3D_OK);
    std::vector<uint16_t> solid = cv.color;
    for (ColorVertex& p : v) p.color = 0x000000FF;
    cv.Set(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
    ASSERT_EQ(cv.Draw(D3DPT_TRIANGLELIST, v, idx), D3D_OK);
    int edgePixels = 0, hidden = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // pixels on a grid line (vertical lines at 1 + 7.5c, horizontal at 1 + 7.25r)
            bool onVertical = false, onHorizontal = false;
            for (int c = 0; c <= 4; ++c) onVertical |= std::lround(1 + 7.5f * c) == x && y >= 1 && y <= 30;
            for (int r = 0; r <= 4; ++r) onHorizontal |= std::lround(1 + 7.25f * r) == y && x >= 1 && x <= 31;
            if (!(onVertical || onHorizontal) || solid[(size_t)y * 32 + x] == 0) continue;
            // Next to a vertex a pixel may belong to a third triangle with another plane.
            bool nearVertex = false;
            for (int r = 0; r <= 4; ++r)
                for (int c = 0; c <= 4; ++c)
                    nearVertex |= std::abs(x - (1 + 7.5f * c)) <= 1.5f && std::abs(y - (1 + 7.25f * r)) <= 1.5f;
            if (nearVertex) continue;
            ++edgePixels;
            hidden += cv.At(x, y) != 0x001F;
        }
    EXPECT_GT(edgePixels, 100);
    EXPECT_EQ(hidden, 0);
}

TEST_P(Lines, LineStripAndClippingAtTheViewport)
{
    Canvas cv(8, 4);
    // From far off the left edge to beyond the right: clipped, not wrapped.
    ASSERT_EQ(cv.Draw(D3DPT_LINESTRIP,
                      {cv.Vertex(-20, 1, 0.5f, kWhite), cv.Vertex(20, 1, 0.5f, kWhite), cv.Vertex(20, 3, 0.5f, kWhite)},
                      {0, 1, 2}),
              D3D_OK);
    EXPECT_EQ(cv.Mask(), "........\n########\n........\n........\n");
}

INSTANTIATE_EVERY_FAMILY(Lines);

} // namespace
