// brush_test.cpp -- RAISE and LOWER as footprint tables, the seam, the limits, and the outline the brush step draws
#include <new>
#include <vector>

#include "landscape_fixture.h"

namespace {

// Read by the replacing nothrow operator new[] below. A test sets it only around the one call that
// must see allocation fail.
bool failNothrowArrays = false;

} // namespace

// The brush takes its outline arrays with nothrow new[]; a test can make that fail.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // Simulates exhausted memory for every nothrow array allocation while the flag is set.
    if (failNothrowArrays) return nullptr;
    // Forwards to the throwing form and turns any exception into nullptr, as the nothrow form
    // requires.
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

class Brush : public LandscapeTest {
protected:
    // Camera and footprint corner chosen off the grid's origin so that the
    // offsets are really added.
    void SetUp() override
    {
        LandscapeTest::SetUp();
        // With these values, Row and Column below assume that the brush adds 40 and 90 to
        // footprint coordinates. For example, corner (7, 12) maps footprint cell (0, 0) to
        // height-map row 102, column 47.
        land->camX = 40.7f;
        land->camZ = 90.2f;
    }
    // Height-map cell under footprint cell (i, j) of a corner (C0, R0).
    static int32_t Row(int32_t row0, int32_t i) { return 90 + row0 + i; }
    static int32_t Column(int32_t column0, int32_t j) { return 40 + column0 + j; }

    // A brush of size s covers (s + 1) x (s + 1) cells, stored row-major. For size 1, the four
    // values are (0,0), (0,1), (1,0), (1,1).
    void Fill(int32_t column0, int32_t row0, int size, const std::vector<int>& cells)
    {
        for (int i = 0; i <= size; ++i)
            for (int j = 0; j <= size; ++j)
                SetHeight(Row(row0, i), Column(column0, j), static_cast<uint16_t>(cells[i * (size + 1) + j]));
    }
    // Reads in the same order as Fill, so the result compares directly with EditCase::after.
    std::vector<int> Read(int32_t column0, int32_t row0, int size)
    {
        std::vector<int> cells;
        for (int i = 0; i <= size; ++i)
            for (int j = 0; j <= size; ++j) cells.push_back(GetHeight(Row(row0, i), Column(column0, j)));
        return cells;
    }
};

struct EditCase {
    const char* name;
    char op; // 'R' raise, 'L' lower
    int size, strength;
    std::vector<int> before, after; // scan order: footprint rows outer, columns inner
};

TEST_F(Brush, RaiseAndLowerLevelTheFootprintThenMoveIt)
{
    // In these cases, an uneven footprint raises only the cells below its highest cell (leading
    // zero cells are left out of that comparison), and lowers only the cells above its lowest. An
    // even footprint moves every cell. Results are held between 0 and 1280. For example, 1278 + 5
    // gives 1280, and 6 - 5 gives 1, while {8, 6, 6, 4} lowered by 5 gives {3, 1, 1, 4}.
    const EditCase cases[] = {
        {"raise uneven: the highest waits", 'R', 1, 5, {10, 20, 20, 20}, {15, 20, 20, 20}},
        {"raise: the low cell overtakes", 'R', 1, 5, {18, 20, 20, 20}, {23, 20, 20, 20}},
        {"raise: higher after lower", 'R', 1, 5, {23, 20, 20, 20}, {23, 25, 25, 25}},
        {"raise even", 'R', 1, 5, {20, 20, 20, 20}, {25, 25, 25, 25}},
        {"raise: leading water is not compared",
         'R',
         2,
         5,
         {0, 0, 0, 5, 5, 5, 5, 5, 5},
         {5, 5, 5, 10, 10, 10, 10, 10, 10}},
        {"raise: water after land is uneven", 'R', 2, 5, {5, 5, 5, 5, 0, 0, 0, 0, 0}, {5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"raise: leading water before uneven land", 'R', 1, 3, {0, 4, 8, 8}, {3, 7, 8, 8}},
        {"raise: one cell is always even", 'R', 0, 5, {700}, {705}},
        {"raise: to the ceiling", 'R', 0, 5, {1278}, {1280}},
        {"raise: exactly at the ceiling's reach", 'R', 0, 5, {1275}, {1280}},
        {"raise: just below it", 'R', 0, 5, {1274}, {1279}},
        {"raise: loaded above the ceiling, even", 'R', 1, 5, {2000, 2000, 2000, 2000}, {1280, 1280, 1280, 1280}},
        {"raise: loaded above the ceiling, the maximum waits",
         'R',
         1,
         5,
         {100, 2000, 1279, 2000},
         {105, 2000, 1280, 2000}},
        {"raise: strength 15 on the full brush", 'R', 5, 15, std::vector<int>(36, 40), std::vector<int>(36, 55)},
        {"lower uneven: the lowest waits", 'L', 1, 5, {3, 8, 8, 8}, {3, 3, 3, 3}},
        {"lower: then all together", 'L', 1, 5, {3, 3, 3, 3}, {0, 0, 0, 0}},
        {"lower: minimum last in scan order", 'L', 1, 5, {8, 6, 6, 4}, {3, 1, 1, 4}},
        {"lower: to the floor", 'L', 0, 5, {3}, {0}},
        {"lower: exactly the strength", 'L', 0, 5, {5}, {0}},
        {"lower: one above it", 'L', 0, 5, {6}, {1}},
        {"lower: loaded above the ceiling", 'L', 0, 5, {3000}, {2995}},
        {"lower: the minimum first", 'L', 2, 7, {1, 9, 9, 9, 9, 9, 9, 9, 20}, {1, 2, 2, 2, 2, 2, 2, 2, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the whole map stops one case's cells from leaking into the next.
        memset(HeightMap, 0, sizeof(HeightMap));
        land->brushSize = static_cast<uint8_t>(c.size);
        land->brushStrength = static_cast<uint8_t>(c.strength);
        // Height-map rows start at 102 and columns at 47, far enough from the edges that the
        // fixture's unwrapped Row and Column stay inside the map.
        const int32_t column0 = 7;
        const int32_t row0 = 12;
        Fill(column0, row0, c.size, c.before);
        // A ring of sentinels around the footprint must stay as it is.
        for (int i = -1; i <= c.size + 1; ++i) {
            for (int j = -1; j <= c.size + 1; ++j) {
                if (i < 0 || j < 0 || i > c.size || j > c.size) SetHeight(Row(row0, i), Column(column0, j), 999);
            }
        }
        // Counts view sets so the test can see that the edit triggered exactly one rebuild.
        const int viewSets = device.viewSets;
        if (c.op == 'R') {
            land->RAISE(column0, row0);
        } else {
            land->LOWER(column0, row0);
        }
        EXPECT_EQ(Read(column0, row0, c.size), c.after);
        for (int i = -1; i <= c.size + 1; ++i) {
            for (int j = -1; j <= c.size + 1; ++j) {
                if (i < 0 || j < 0 || i > c.size || j > c.size) {
                    ASSERT_EQ(GetHeight(Row(row0, i), Column(column0, j)), 999) << i << "," << j;
                }
            }
        }
        EXPECT_EQ(device.viewSets, viewSets + 1) << "each edit ends with a rebuild";
        // The rebuilt patch shows the edit at the footprint's vertices.
        EXPECT_FLOAT_EQ(land->vertices[(row0 + c.size) * PATCH_SIZE + column0 + c.size].y, c.after.back() * 0.009f);
    }
}

TEST_F(Brush, RepeatedRaisingLevelsASlope)
{
    land->brushSize = 1;
    // The slope 10, 20, 20, 20 first rises to 15, then to 20, and only when even does every cell
    // rise to 25.
    Fill(3, 4, 1, {10, 20, 20, 20});
    const std::vector<std::vector<int>> steps = {{15, 20, 20, 20}, {20, 20, 20, 20}, {25, 25, 25, 25}};
    for (const auto& expected : steps) {
        land->RAISE(3, 4);
        EXPECT_EQ(Read(3, 4, 1), expected);
    }
}

TEST_F(Brush, EditsAcrossTheSeamOfTheMap)
{
    // camX 126: footprint columns 1..3 are height-map columns 127, 0, 1;
    // camZ 125: footprint rows 2..4 are rows 127, 0, 1.
    land->camX = 126.0f;
    land->camZ = 125.0f;
    land->brushSize = 2;
    // Columns 126 + 1..3 are 127, 128 and 129, which wrap to 127, 0 and 1. The flat zero footprint
    // is even, so every cell goes up by 5.
    land->RAISE(1, 2);
    for (int32_t row : {127, 0, 1}) {
        for (int32_t column : {127, 0, 1}) {
            EXPECT_EQ(HeightMap[row * 128 + column], 5) << row << "," << column;
        }
    }
    // The cells just outside the wrapped footprint on either side stay untouched.
    EXPECT_EQ(HeightMap[127 * 128 + 126], 0);
    EXPECT_EQ(HeightMap[2 * 128 + 1], 0);
    land->LOWER(1, 2);
    EXPECT_EQ(HeightMap[0], 0);
    EXPECT_EQ(HeightMap[127 * 128 + 127], 0);
}

// The outline as patch (row, column) pairs, from the recorded line list.
std::vector<std::pair<int, int>> OutlineOf(const RecordedDraw& draw)
{
    std::vector<std::pair<int, int>> points;
    for (DWORD v = 0; v < draw.vertexCount; ++v) {
        const float* p = &draw.vertexData[v * 8];
        points.emplace_back(static_cast<int>((p[2] + 35.0f) / 2.0f), static_cast<int>((p[0] + 35.0f) / 2.0f));
    }
    return points;
}

TEST_F(Brush, OutlineRunsAroundTheFootprint)
{
    using Rim = std::vector<std::pair<int, int>>;
    const struct {
        int size;
        Rim rim;
    } cases[] = {
        {0, {{10, 10}, {9, 10}, {11, 10}, {10, 11}, {10, 9}}},
        {1, {{9, 9}, {9, 10}, {10, 10}, {10, 9}}},
        {2, {{9, 9}, {9, 10}, {9, 11}, {10, 11}, {11, 11}, {11, 10}, {11, 9}, {10, 9}}},
        {3,
         {{8, 8}, {8, 9}, {8, 10}, {8, 11}, {9, 11}, {10, 11}, {11, 11}, {11, 10}, {11, 9}, {11, 8}, {10, 8}, {9, 8}}},
    };
    // The heights are varied so that checking each outline vertex's y against the patch means
    // something. REBUILD puts those heights into land->vertices.
    for (int32_t i = 0; i < MAP_CELLS; ++i) HeightMap[i] = static_cast<uint16_t>(i % 500);
    land->REBUILD();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        device.draws.clear();
        land->brushSize = static_cast<uint8_t>(c.size);
        // In the cases above, the outline's corner is the pick minus (size + 1) / 2. With size 3
        // and pick (10, 10), that is (8, 8), and the outline runs clockwise from there.
        EXPECT_EQ(land->BRUSH(PICK{10, 10}), 0);
        ASSERT_EQ(device.draws.size(), 1u);
        const RecordedDraw& d = device.draws[0];
        EXPECT_EQ(d.type, D3DPT_LINELIST);
        EXPECT_EQ(d.fvf, 0x112u);
        EXPECT_EQ(d.flags, 0u);
        EXPECT_EQ(OutlineOf(d), c.rim);
        if (c.size == 0) {
            // Size 0 draws a cross: each of vertices 1 to 4 is joined to the centre vertex 0.
            EXPECT_EQ(d.indices, (std::vector<WORD>{1, 0, 2, 0, 3, 0, 4, 0}));
        } else {
            // Each vertex to the next, and the last back to the first.
            const int n = 4 * c.size;
            ASSERT_EQ(d.indices.size(), static_cast<size_t>(2 * n));
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(d.indices[2 * k], k);
                EXPECT_EQ(d.indices[2 * k + 1], (k + 1) % n);
            }
        }
        // The lines lie on the terrain, with an upward normal.
        for (DWORD v = 0; v < d.vertexCount; ++v) {
            const auto [r, col] = OutlineOf(d)[v];
            // The y of each line vertex equals the patch vertex under it, so the outline lies on
            // the terrain. Float index 4 is the normal's y.
            EXPECT_EQ(d.vertexData[v * 8 + 1], land->vertices[r * PATCH_SIZE + col].y);
            EXPECT_EQ(d.vertexData[v * 8 + 4], 1.0f);
        }
    }
}

TEST_F(Brush, LargestOutlineIsAClosedSquareOfUnitSteps)
{
    land->brushSize = 5;
    // With size 5, the 6 x 6 rim has 20 cells.
    land->BRUSH(PICK{20, 12}); // corner (17, 9), rows 17..22, columns 9..14
    ASSERT_EQ(device.draws.size(), 1u);
    const auto rim = OutlineOf(device.draws[0]);
    ASSERT_EQ(rim.size(), 20u);
    EXPECT_EQ(rim.front(), std::make_pair(17, 9));
    for (size_t k = 0; k < rim.size(); ++k) {
        const auto [r, c] = rim[k];
        const auto [nr, nc] = rim[(k + 1) % rim.size()];
        // Each step moves one cell, including the step from the last vertex back to the first, so
        // the square is closed and has no gaps.
        EXPECT_EQ(abs(nr - r) + abs(nc - c), 1) << k;
        EXPECT_TRUE(r == 17 || r == 22 || c == 9 || c == 14) << r << "," << c;
    }
}

TEST_F(Brush, EditFollowsTheMouseState)
{
    // Pick (10, 10) with size 1: the footprint is rows 9..10, columns 9..10.
    const struct {
        int32_t state;
        int expected;
    } cases[] = {{MOUSE_NONE, 50}, {MOUSE_RAISE, 55}, {MOUSE_LOWER, 45}, {MOUSE_MIDDLE, 50}};
    land->brushSize = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        memset(HeightMap, 0, sizeof(HeightMap));
        Fill(9, 9, 1, {50, 50, 50, 50});
        land->mouseState = c.state;
        device.draws.clear();
        land->BRUSH(PICK{10, 10});
        EXPECT_EQ(device.draws.size(), 1u) << "the outline is drawn whatever the buttons";
        EXPECT_EQ(Read(9, 9, 1), std::vector<int>(4, c.expected));
        // The cell diagonally past the footprint stays unchanged.
        EXPECT_EQ(GetHeight(Row(9, 2), Column(9, 2)), 0);
    }
}

TEST_F(Brush, NoMemoryForTheOutlineSkipsOutlineAndEdit)
{
    land->brushSize = 3;
    land->mouseState = MOUSE_RAISE;
    // The flag is set for this one call only, so that the fixture's own allocations still succeed.
    failNothrowArrays = true;
    const int32_t result = land->BRUSH(PICK{10, 10});
    failNothrowArrays = false;
    // A negative result reports the failed allocation.
    EXPECT_LT(result, 0);
    EXPECT_TRUE(device.draws.empty());
    // Not one cell changed, so when the outline has no memory the edit is skipped as well.
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        ASSERT_EQ(HeightMap[i], 0) << i;
    }
    // The next frame with memory draws and edits again.
    EXPECT_EQ(land->BRUSH(PICK{10, 10}), 0);
    EXPECT_EQ(device.draws.size(), 1u);
    // Size 3 at pick (10, 10) has corner (8, 8). The flat map is even, so that cell rises to 5.
    EXPECT_EQ(GetHeight(Row(8, 0), Column(8, 0)), 5);
}

} // namespace
