// clipping_test.cpp -- perspective triangles that cross the near plane and the screen edges
#include "canvas.h"

#include <string.h>

namespace {

// The editor's projection: near plane at z = 1, no far plane.
void UsePerspective(IDirect3DDevice7* device)
{
    D3DMATRIX p;
    memset(&p, 0, sizeof p);
    p._11 = 2;
    p._22 = 2;
    p._33 = 1;
    p._34 = 1;
    p._43 = -1;
    ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p), D3D_OK);
}

class Clipping : public EveryFamily {};

// A triangle reaching behind the camera is cut at z = 1: it covers exactly the
// pixels of the quad that remains in front (cut points computed by hand), and
// nothing of the mirrored part behind the eye appears.
TEST_P(Clipping, NearPlaneCutsTriangle)
{
    const DWORD c = 0xFFFFFF;
    Canvas crossing(32, 32), reference(32, 32);
    UsePerspective(crossing.device);
    UsePerspective(reference.device);
    ASSERT_EQ(crossing.Triangles({{-1, -0.5f, 3, c}, {1, -0.5f, 3, c}, {0, -0.5f, -1, c}}), D3D_OK);
    ASSERT_EQ(reference.Triangles({{-1, -0.5f, 3, c},
                                   {1, -0.5f, 3, c},
                                   {0.5f, -0.5f, 1, c},
                                   {-1, -0.5f, 3, c},
                                   {0.5f, -0.5f, 1, c},
                                   {-0.5f, -0.5f, 1, c}}),
              D3D_OK);
    EXPECT_GT(crossing.Count(0xFFFF), 0);
    EXPECT_EQ(crossing.Mask(), reference.Mask());
    for (int y = 0; y < 21; ++y) // z = 3 lies at row 16 + 16/3: nothing above it
        for (int x = 0; x < 32; ++x) ASSERT_EQ(crossing.At(x, y), 0) << x << "," << y;
}

TEST_P(Clipping, EntirelyBehindTheEyeDrawsNothing)
{
    const DWORD c = 0xFFFFFF;
    Canvas cv(16, 16);
    UsePerspective(cv.device);
    ASSERT_EQ(cv.Triangles({{-1, -0.5f, -3, c}, {0, -0.5f, 0.5f, c}, {1, -0.5f, -3, c}}), D3D_OK);
    EXPECT_EQ(cv.Count(0), 16 * 16);
}

// A triangle far larger than the screen in every direction fills every pixel
// once, the screen edges cutting it; a vertex beyond the guard band forces the
// clipper to run on the x and y planes too.
TEST_P(Clipping, HugeTriangleFillsTheScreen)
{
    for (float size : {3.0f, 1000.0f}) {
        Canvas cv(16, 16);
        const DWORD c = 0xFFFFFF;
        ASSERT_EQ(cv.Triangles({{-size, size, 0.5f, c}, {size * 3, size, 0.5f, c}, {-size, -size * 3, 0.5f, c}}),
                  D3D_OK);
        EXPECT_EQ(cv.Count(0xFFFF), 16 * 16) << "size " << size << "\n" << cv.Mask();
    }
}

// The near cut interpolates colour in clip space: halfway in z between a
// black vertex at z = 3 and a red one at z = -1 the cut point is half red.
TEST_P(Clipping, CutInterpolatesAttributes)
{
    Canvas cv(32, 32);
    UsePerspective(cv.device);
    ASSERT_EQ(cv.Draw(D3DPT_LINELIST, {{0, -0.5f, 3, 0x000000}, {0, -0.5f, -1, 0xFF0000}}, {0, 1}), D3D_OK);
    // The cut point (0, -0.5, 1) projects to row 16 + 16 = 32, just outside; the
    // last drawn row 31 is nearly the cut point, so nearly half red.
    int red = cv.At(16, 31) >> 11;
    EXPECT_NEAR(red, 15, 2);
    EXPECT_EQ(cv.At(16, 22) >> 11, 1); // near the black end: red 128·0.06 of 255
}

INSTANTIATE_EVERY_FAMILY(Clipping);

} // namespace
