// pick_test.cpp -- the pick step: the vertex nearest along the cursor ray, the tolerance, ties and the search window
#include "landscape_fixture.h"

namespace {

// Camera-space positions are set by hand: everything far off the ray except
// the vertices a test places.
class Pick : public LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        land->projection._22 = 2.0f * VIEW_W / VIEW_H;
        ClearScene();
    }
    void ClearScene()
    {
        for (auto& p : land->viewPos) {
            p[0] = 1000.0f;
            p[1] = 1000.0f;
            p[2] = 20.0f;
        }
    }
    void Place(int r, int c, float x, float y, float z)
    {
        float* p = land->viewPos[r * PATCH_SIZE + c];
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
    // "none" or "r,c".
    std::string Picked()
    {
        PICK pick{-1, -1};
        if (land->PICKVERTEX(&pick) != 0) return "none";
        return std::to_string(pick.row) + "," + std::to_string(pick.column);
    }
};

TEST_F(Pick, SkyPicksNothing)
{
    EXPECT_EQ(Picked(), "none");
}

TEST_F(Pick, NearestCandidateWinsAndEqualDepthsGoToTheLaterOne)
{
    Place(10, 12, 0.5f, -0.5f, 30.0f);
    EXPECT_EQ(Picked(), "10,12");
    Place(20, 5, 0.0f, 0.0f, 25.0f); // nearer, later
    EXPECT_EQ(Picked(), "20,5");
    Place(4, 30, 0.9f, 0.9f, 24.0f); // nearer, earlier
    EXPECT_EQ(Picked(), "4,30");
    Place(4, 31, -0.9f, 0.0f, 24.0f); // same depth, later
    EXPECT_EQ(Picked(), "4,31");
    Place(3, 3, 0.0f, 0.0f, 24.0f); // same depth, earlier: keeps 4,31
    EXPECT_EQ(Picked(), "4,31");
}

TEST_F(Pick, ToleranceIsOneUnitEachSideAndStrict)
{
    const struct {
        float x, y;
        bool picked;
    } cases[] = {{0.99f, 0.0f, true}, {1.0f, 0.0f, false},  {-1.0f, 0.0f, false},  {0.0f, 0.99f, true},
                 {0.0f, 1.0f, false}, {0.0f, -1.0f, false}, {-0.99f, -0.99f, true}};
    for (const auto& c : cases) {
        ClearScene();
        Place(15, 15, c.x, c.y, 20.0f);
        EXPECT_EQ(Picked(), c.picked ? "15,15" : "none") << c.x << "," << c.y;
    }
}

TEST_F(Pick, RayGoesThroughTheCursor)
{
    // Cursor at (480, 120) on 640 x 480: ndc (0.5, 0.5); slopes 0.5 / 2 and
    // 0.5 / 2.6666667, so at depth 20 the ray is at (5, 3.75).
    CursorAt(480, 120);
    Place(8, 8, -5.0f, 3.75f, 20.0f);  // mirrored in x
    Place(9, 9, 5.0f, -3.75f, 20.0f);  // mirrored in y
    Place(10, 10, 3.75f, 5.0f, 20.0f); // slopes swapped
    EXPECT_EQ(Picked(), "none");
    Place(11, 11, 5.0f, 3.75f, 20.0f);
    EXPECT_EQ(Picked(), "11,11");
    Place(12, 12, 10.0f, 7.5f, 40.0f); // same ray, farther
    EXPECT_EQ(Picked(), "11,11");
    // The cursor at the top left corner: ndc (-1, 1).
    CursorAt(0, 0);
    Place(13, 13, -10.0f, 7.5f, 20.0f);
    EXPECT_EQ(Picked(), "13,13");
}

TEST_F(Pick, SearchWindowKeepsTheFootprintInsideThePatch)
{
    // Rows and columns brushSize + 1 .. 34 - brushSize.
    for (uint8_t size = 0; size <= 5; ++size) {
        SCOPED_TRACE(static_cast<int>(size));
        land->brushSize = size;
        const int first = size + 1;
        const int last = 34 - size;
        const struct {
            int r, c;
            bool inside;
        } cases[] = {{first - 1, 17, false}, {first, 17, true},  {last, 17, true}, {last + 1, 17, false},
                     {17, first - 1, false}, {17, first, true},  {17, last, true}, {17, last + 1, false},
                     {first, first, true},   {last, last, true}, {0, 0, false},    {35, 35, false}};
        for (const auto& c : cases) {
            ClearScene();
            Place(c.r, c.c, 0.0f, 0.0f, 20.0f);
            EXPECT_EQ(Picked(), c.inside ? std::to_string(c.r) + "," + std::to_string(c.c) : "none")
                << c.r << "," << c.c;
        }
    }
}

TEST_F(Pick, ScreenCentreFindsTheGroundNearTheMiddleOfARebuiltPatch)
{
    // The line of sight meets the water about 1.2 units beyond the axis the
    // camera turns about, that is near the patch centre.
    land->REBUILD();
    PICK pick{};
    ASSERT_EQ(land->PICKVERTEX(&pick), 0);
    EXPECT_NEAR(pick.row, 17.5, 1.0);
    EXPECT_NEAR(pick.column, 17.0, 1.0);
    // Near the bottom of the screen the ground is nearer the camera, which
    // at heading 90 stands toward +x: higher columns.
    CursorAt(320, 400);
    ASSERT_EQ(land->PICKVERTEX(&pick), 0);
    EXPECT_GT(pick.column, 18);
    EXPECT_NEAR(pick.row, 17.5, 1.5);
}

} // namespace
