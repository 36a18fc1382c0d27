// rebuild_test.cpp -- construction, REBUILD's camera wrap, addressing, heights, colours, shores and matrices; Orthonormalize
#include <math.h>

#include <array>

#include "landscape_fixture.h"

namespace {

using Rebuild = LandscapeTest;

LANDVERTEX& Vertex(struct LANDSCAPE& l, int r, int c)
{
    return l.vertices[r * PATCH_SIZE + c];
}

TEST_F(Rebuild, ConstructionLaysOutTheFixedGridAndTriangles)
{
    EXPECT_EQ(sizeof(LANDVERTEX), 36u);
    EXPECT_EQ(land->handler, &LandscapeHandler);
    EXPECT_EQ(land->drawMode, 1);
    EXPECT_EQ(land->brushSize, 2);
    EXPECT_EQ(land->brushStrength, 5);
    EXPECT_EQ(land->dither, 1);
    EXPECT_EQ(land->wireBack, 0);
    EXPECT_EQ(land->yaw, 90.0f);
    EXPECT_EQ(land->projection._11, 2.0f);
    EXPECT_EQ(land->projection._34, 1.0f);
    EXPECT_EQ(land->projection._43, -1.0f);
    EXPECT_EQ(land->projection._44, 0.0f);
    EXPECT_EQ(land->world._44, 1.0f);
    EXPECT_EQ(Vertex(*land, 0, 0).x, -35.0f);
    EXPECT_EQ(Vertex(*land, 0, 0).z, -35.0f);
    EXPECT_EQ(Vertex(*land, 2, 35).x, 35.0f);
    EXPECT_EQ(Vertex(*land, 2, 35).z, -31.0f);
    EXPECT_EQ(Vertex(*land, 5, 5).color, WATER_COLOR);
    EXPECT_EQ(Vertex(*land, 5, 5).ny, 1.0f);
    // Cell (1, 2): b = 38.
    const uint16_t cell[6] = {38, 74, 39, 74, 75, 39};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(land->indices[(35 + 2) * 6 + k], cell[k]);
    }
    EXPECT_EQ(land->indices[PATCH_INDICES - 1], 35 * 36 - 1);
    // Seen from above (x right, z forward) each triangle turns clockwise.
    for (int t = 0; t < PATCH_INDICES; t += 3) {
        const LANDVERTEX& a = land->vertices[land->indices[t]];
        const LANDVERTEX& b = land->vertices[land->indices[t + 1]];
        const LANDVERTEX& c = land->vertices[land->indices[t + 2]];
        const float cross = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        ASSERT_LT(cross, 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(Rebuild, WrapsTheCameraIntoTheGrid)
{
    const struct {
        float in, out;
    } cases[] = {{127.5f, 127.5f}, {128.0f, 0.0f}, {-0.5f, 127.5f}, {300.25f, 44.25f}, {0.0f, 0.0f}, {-256.0f, 0.0f}};
    for (const auto& c : cases) {
        land->camX = c.in;
        land->camZ = c.in;
        land->REBUILD();
        EXPECT_EQ(land->camX, c.out) << c.in;
        EXPECT_EQ(land->camZ, c.out) << c.in;
    }
}

TEST_F(Rebuild, CorrectsTheHeadingOncePerCall)
{
    const struct {
        float in, first, second;
    } cases[] = {{365.0f, 5.0f, 5.0f},
                 {-10.0f, 350.0f, 350.0f},
                 {725.0f, 365.0f, 5.0f},
                 {360.0f, 0.0f, 0.0f},
                 {-370.0f, -10.0f, 350.0f}};
    for (const auto& c : cases) {
        land->yaw = c.in;
        land->REBUILD();
        EXPECT_EQ(land->yaw, c.first) << c.in;
        land->REBUILD();
        EXPECT_EQ(land->yaw, c.second) << c.in;
    }
}

TEST_F(Rebuild, ShowsTheCellsUnderTheCameraWithTheirHeights)
{
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        HeightMap[i] = static_cast<uint16_t>(1 + i % 1000);
    }
    land->camX = 3.25f;
    land->camZ = 120.0f;
    land->REBUILD();
    for (int r = 0; r < PATCH_SIZE; ++r) {
        for (int c = 0; c < PATCH_SIZE; ++c) {
            const uint16_t h = HeightMap[((120 + r) % 128) * 128 + (3 + c)];
            ASSERT_FLOAT_EQ(Vertex(*land, r, c).y, h * 0.009f) << r << "," << c;
        }
    }
    EXPECT_FLOAT_EQ(land->world._41, -0.5f);
    EXPECT_FLOAT_EQ(land->world._42, -18.0f);
    EXPECT_FLOAT_EQ(land->world._43, 0.0f);
    EXPECT_EQ(land->world._11, 1.0f);
    EXPECT_EQ(land->world._44, 1.0f);
}

TEST_F(Rebuild, ColoursWaterAndLandByHeight)
{
    // Land: green byte 80 + (h div 10) mod 256; from 1760 on it carries into red.
    const struct {
        uint16_t height;
        D3DCOLOR color;
    } cases[] = {{0, 0x000000FF},    {1, 0x00005000},    {9, 0x00005000},    {10, 0x00005100},
                 {100, 0x00005A00},  {1280, 0x0000D000}, {1759, 0x0000FF00}, {1760, 0x00010000},
                 {2559, 0x00014F00}, {2560, 0x00005000}, {65535, 0x0000E900}};
    // Every other cell at 1 so the test cell is never a shore.
    for (auto& h : HeightMap) h = 1;
    for (const auto& c : cases) {
        SetHeight(10, 10, c.height);
        land->REBUILD();
        if (c.height == 0) {
            // Water among land is a shore; water itself is blue without land near.
            EXPECT_EQ(Vertex(*land, 10, 10).color, SHORE_COLOR);
        } else {
            EXPECT_EQ(Vertex(*land, 10, 10).color, c.color) << c.height;
        }
    }
    memset(HeightMap, 0, sizeof(HeightMap));
    land->REBUILD();
    for (const LANDVERTEX& v : land->vertices) {
        ASSERT_EQ(v.color, WATER_COLOR);
        ASSERT_EQ(v.y, 0.0f);
    }
}

// Which vertices of the patch turn shore when one cell of height 100 stands
// in water at patch vertex (r, c).
void ExpectShoreAround(struct LANDSCAPE& land, int r0, int c0, int expectedShores)
{
    memset(HeightMap, 0, sizeof(HeightMap));
    SetHeight(static_cast<int32_t>(land.camZ) + r0, static_cast<int32_t>(land.camX) + c0, 100);
    land.REBUILD();
    int shores = 0;
    for (int r = 0; r < PATCH_SIZE; ++r) {
        for (int c = 0; c < PATCH_SIZE; ++c) {
            const D3DCOLOR color = Vertex(land, r, c).color;
            if (r == r0 && c == c0) {
                EXPECT_EQ(color, 0x00005A00u);
            } else if (abs(r - r0) <= 1 && abs(c - c0) <= 1) {
                EXPECT_EQ(color, SHORE_COLOR) << r << "," << c;
                ++shores;
            } else {
                EXPECT_EQ(color, WATER_COLOR) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(shores, expectedShores);
}

TEST_F(Rebuild, MarksShoresOnlyInsideThePatch)
{
    land->camX = 40.0f;
    land->camZ = 70.0f;
    const struct {
        int r, c, shores;
    } cases[] = {{17, 17, 8}, {0, 10, 5}, {35, 10, 5}, {10, 35, 5}, {0, 0, 3}, {35, 35, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.r << "," << c.c);
        ExpectShoreAround(*land, c.r, c.c, c.shores);
    }
}

TEST_F(Rebuild, ShoreDependsOnHeightsNotOnColoursAlreadyMarked)
{
    // Two land cells side by side: neither becomes shore though each is a
    // neighbour of the other.
    SetHeight(10, 10, 50);
    SetHeight(10, 11, 50);
    land->REBUILD();
    EXPECT_EQ(Vertex(*land, 10, 10).color, 0x00005500u);
    EXPECT_EQ(Vertex(*land, 10, 11).color, 0x00005500u);
    EXPECT_EQ(Vertex(*land, 10, 12).color, SHORE_COLOR);
    EXPECT_EQ(Vertex(*land, 9, 9).color, SHORE_COLOR);
}

void ExpectMatrixNear(const D3DMATRIX& actual, const float (&expected)[16], float tolerance)
{
    const float* a = &actual._11;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a[i], expected[i], tolerance) << "element _" << i / 4 + 1 << i % 4 + 1;
    }
}

TEST_F(Rebuild, BuildsTheViewAndWorldMatricesOfKnownCameras)
{
    const float c30 = 0.8660254f;
    const float s30 = 0.5f;
    const struct {
        float yaw, camX, camZ;
        float view[16];
        float worldX, worldZ;
    } cases[] = {
        // Heading 0: only the tilt, 30 units ahead.
        {0.0f, 10.0f, 20.0f, {1, 0, 0, 0, 0, c30, -s30, 0, 0, s30, c30, 0, 0, 30 * s30, 30 * c30, 1}, 0.0f, 0.0f},
        // Heading 90: world -x lies straight ahead.
        {90.0f, 5.5f, 7.75f, {0, -s30, -c30, 0, 0, c30, -s30, 0, 1, 0, 0, 0, 0, 30 * s30, 30 * c30, 1}, -1.0f, -1.5f},
        // Heading 180.
        {180.0f, 0.0f, 0.0f, {-1, 0, 0, 0, 0, c30, -s30, 0, 0, -s30, -c30, 0, 0, 30 * s30, 30 * c30, 1}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        land->yaw = c.yaw;
        land->camX = c.camX;
        land->camZ = c.camZ;
        device.transforms.clear();
        land->REBUILD();
        ExpectMatrixNear(land->view, c.view, 1e-5f);
        EXPECT_FLOAT_EQ(land->world._41, c.worldX);
        EXPECT_FLOAT_EQ(land->world._43, c.worldZ);
        // The device gets exactly these two matrices.
        ASSERT_EQ(device.transforms.count(D3DTRANSFORMSTATE_VIEW), 1u);
        ASSERT_EQ(device.transforms.count(D3DTRANSFORMSTATE_WORLD), 1u);
        EXPECT_EQ(memcmp(&device.transforms[D3DTRANSFORMSTATE_VIEW], &land->view, sizeof(D3DMATRIX)), 0);
        EXPECT_EQ(memcmp(&device.transforms[D3DTRANSFORMSTATE_WORLD], &land->world, sizeof(D3DMATRIX)), 0);
    }
}

// Camera-space positions worked out by hand. The camera stands at (12.5,
// 99.25): the patch slides by (-1, -0.5) and sinks by 18; the ground is at
// 1000, 9 units up. Heading 0 keeps (x, z) and puts the patch 30 ahead:
// vertex (17, 17) at (-1, 9, -1) goes to (-2, -9, 28.5); heading 90 turns
// (x, z) into (z, 30 - x): (-1.5, -9, 32). Looking 30 degrees down then
// gives (x, y cos 30 + z sin 30, z cos 30 - y sin 30).
TEST_F(Rebuild, KeepsTheCameraSpacePositionOfEveryVertex)
{
    for (auto& h : HeightMap) h = 1000;
    const struct {
        float yaw;
        int row, column;
        float x, y, z;
    } cases[] = {
        {0.0f, 17, 17, -2.0f, 6.45577f, 29.18172f},  {0.0f, 0, 0, -36.0f, -10.54423f, -0.26314f},
        {0.0f, 0, 35, 34.0f, -10.54423f, -0.26314f}, {0.0f, 35, 0, -36.0f, 24.45577f, 60.35864f},
        {90.0f, 17, 17, -1.5f, 8.20577f, 32.21281f}, {90.0f, 0, 0, -35.5f, 25.20577f, 61.65768f},
        {90.0f, 0, 35, -35.5f, -9.79423f, 1.03590f}, {90.0f, 35, 0, 34.5f, 25.20577f, 61.65768f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "heading " << c.yaw << ", vertex " << c.row << "," << c.column);
        land->yaw = c.yaw;
        land->camX = 12.5f;
        land->camZ = 99.25f;
        land->REBUILD();
        const float* p = land->viewPos[c.row * PATCH_SIZE + c.column];
        EXPECT_NEAR(p[0], c.x, 1e-3f);
        EXPECT_NEAR(p[1], c.y, 1e-3f);
        EXPECT_NEAR(p[2], c.z, 1e-3f);
    }
}

TEST(Orthonormalize, SquaresUpASkewedMatrixKeepingColumnOneAndTheFourthRowAndColumn)
{
    D3DMATRIX m{};
    const float values[16] = {2, 1, 0.5f, 7, 0, 3, 0.2f, 8, 0, 0.4f, 4, 9, 10, 11, 12, 13};
    memcpy(&m._11, values, sizeof(values));
    Orthonormalize(m);
    const float* e = &m._11;
    auto column = [&](int j) { return std::array<float, 3>{e[j], e[4 + j], e[8 + j]}; };
    for (int j = 0; j < 3; ++j) {
        const auto a = column(j);
        EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 1e-6f) << "column " << j + 1;
        for (int k = j + 1; k < 3; ++k) {
            const auto b = column(k);
            EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f, 1e-6f) << j + 1 << "," << k + 1;
        }
    }
    // Column 1 (2, 0, 0) keeps its direction; column 2 comes from old
    // column 3 x X, (0, 4, -0.2) normalised, close to +y.
    EXPECT_FLOAT_EQ(m._11, 1.0f);
    EXPECT_GT(m._22, 0.99f);
    EXPECT_GT(m._33, 0.99f);
    for (int i : {3, 7, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(e[i], values[i]) << i;
    }
}

TEST(Orthonormalize, LeavesARotationAsItIs)
{
    const float a = 0.7f;
    const float b = -0.3f;
    // Rotation about y by a, then about x by b (row vectors).
    const float rotation[16] = {cosf(a), sinf(a) * sinf(b),  -sinf(a) * cosf(b), 0, 0, cosf(b), sinf(b), 0,
                                sinf(a), -cosf(a) * sinf(b), cosf(a) * cosf(b),  0, 1, 2,       3,       1};
    D3DMATRIX m{};
    memcpy(&m._11, rotation, sizeof(rotation));
    D3DMATRIX& result = Orthonormalize(m);
    EXPECT_EQ(&result, &m);
    ExpectMatrixNear(m, rotation, 1e-6f);
}

} // namespace
