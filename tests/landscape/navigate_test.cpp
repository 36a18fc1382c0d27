// navigate_test.cpp -- NAVIGATE on the virtual clock (edge bands, arrow keys, the tick wrap) and the handler's input state
#include <math.h>

#include "landscape_fixture.h"
#include "w32_layer.h"

namespace {

// Start: camera in the middle of the grid, heading 90 (forward is -x, the
// left side -z), last step at 1000 ms.
class Navigate : public LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        land->camX = 64.0f;
        land->camZ = 64.0f;
        land->lastTick = 1000;
    }
    // One NAVIGATE after `ms` milliseconds.
    void StepAfter(uint32_t ms)
    {
        w32::SetTicks(land->lastTick + ms);
        land->NAVIGATE();
    }
    int32_t Send(uint32_t message, WPARAM wParam) { return land->handler(land.get(), message, wParam, 0); }
};

TEST_F(Navigate, EdgeBandsMoveTheCameraByElapsedTime)
{
    // 100 ms at 0.03 cells/ms: 3 cells. Top and left bands are 0..6, bottom
    // and right ones H-6..H and W-6..W; outside the client area nothing moves.
    const struct {
        int px, py;
        float dX, dZ;
    } cases[] = {
        {320, 240, 0, 0}, {320, 0, -3, 0},  {320, 6, -3, 0},  {320, 7, 0, 0},   {320, 473, 0, 0}, {320, 474, 3, 0},
        {320, 480, 3, 0}, {320, 481, 0, 0}, {0, 240, 0, -3},  {6, 240, 0, -3},  {7, 240, 0, 0},   {633, 240, 0, 0},
        {634, 240, 0, 3}, {640, 240, 0, 3}, {641, 240, 0, 0}, {0, 0, -3, -3},   {640, 480, 3, 3}, {0, 480, 3, -3},
        {-1, -1, 0, 0},   {-5, 240, 0, 0},  {320, -3, 0, 0},  {700, 600, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cursor " << c.px << "," << c.py);
        SetUp();
        CursorAt(c.px, c.py);
        StepAfter(100);
        EXPECT_NEAR(land->camX, 64.0f + c.dX, 1e-4f);
        EXPECT_NEAR(land->camZ, 64.0f + c.dZ, 1e-4f);
        EXPECT_EQ(land->lastTick, 1100u);
        const bool moved = c.dX != 0 || c.dZ != 0;
        EXPECT_EQ(device.viewSets, moved ? 1 : 0) << "a rebuild exactly when the camera moved";
    }
}

TEST_F(Navigate, BandsFollowTheHeading)
{
    // Heading 0: forward is +z and the left side -x.
    land->yaw = 0.0f;
    CursorAt(320, 0);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 64.0f, 1e-4f);
    EXPECT_NEAR(land->camZ, 67.0f, 1e-4f);
    CursorAt(0, 240);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 61.0f, 1e-4f);
    EXPECT_NEAR(land->camZ, 67.0f, 1e-4f);
    // Heading 300: the side heading 390 is corrected once to 30.
    land->yaw = 300.0f;
    CursorAt(6, 240);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 61.0f - 3.0f * 0.5f, 1e-4f);
    EXPECT_NEAR(land->camZ, 67.0f + 3.0f * 0.8660254f, 1e-4f);
}

TEST_F(Navigate, ArrowKeysTurnAndTravel)
{
    const struct {
        uint16_t key;
        int py;
        uint32_t ms;
        float dX, dYaw;
    } cases[] = {
        {VK_LEFT, 240, 100, 0, 20}, {VK_LEFT, 240, 1000, 0, 200}, {VK_RIGHT, 240, 100, 0, -20},
        {VK_UP, 240, 100, -3, 0},   {VK_DOWN, 240, 100, 3, 0},    {VK_UP, 3, 100, -6, 0},
        {VK_DOWN, 3, 100, 0, 0},    {VK_SPACE, 240, 100, 0, 0},   {0, 240, 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " cursor y " << c.py << " for " << c.ms << " ms");
        SetUp();
        CursorAt(320, c.py);
        land->heldKey = c.key;
        StepAfter(c.ms);
        EXPECT_NEAR(land->camX, 64.0f + c.dX, 1e-3f);
        EXPECT_NEAR(land->camZ, 64.0f, 1e-3f);
        EXPECT_NEAR(land->yaw, 90.0f + c.dYaw, 1e-3f);
        const bool arrow = c.key >= VK_LEFT && c.key <= VK_DOWN;
        EXPECT_EQ(device.viewSets, arrow || c.py < 7 ? 1 : 0);
    }
}

TEST_F(Navigate, RightTurnBelowZeroIsWrappedByTheRebuild)
{
    land->yaw = 10.0f;
    land->heldKey = VK_RIGHT;
    StepAfter(100);
    EXPECT_NEAR(land->yaw, 350.0f, 1e-3f);
}

TEST_F(Navigate, ElapsedTimeSurvivesTheTickWrap)
{
    land->lastTick = 0xFFFFFFF6u; // 10 ms before the wrap
    land->heldKey = VK_UP;
    w32::SetTicks(90);
    land->NAVIGATE();
    EXPECT_NEAR(land->camX, 61.0f, 1e-4f);
    EXPECT_EQ(land->lastTick, 90u);
}

TEST_F(Navigate, FirstStepMeasuresFromZero)
{
    land->lastTick = 0;
    w32::SetTicks(123456);
    land->NAVIGATE();
    EXPECT_EQ(land->camX, 64.0f) << "nothing held, no band: the long first interval does nothing";
    EXPECT_EQ(device.viewSets, 0);
    EXPECT_EQ(land->lastTick, 123456u);
    // With a key held in that first frame the whole interval counts, and the
    // rebuild brings the camera back into the grid.
    land->lastTick = 0;
    land->heldKey = VK_UP;
    land->NAVIGATE();
    EXPECT_GE(land->camX, 0.0f);
    EXPECT_LE(land->camX, 128.0f);
    EXPECT_NEAR(land->camX, fmodf(64.0f - 123456 * 0.03f + 128.0f * 40, 128.0f), 0.05f);
}

TEST_F(Navigate, OnlyTheKeyPressedLastIsHeld)
{
    // Up, then Left, both down: only the turn acts.
    Send(WM_KEYDOWN, VK_UP);
    Send(WM_KEYDOWN, VK_LEFT);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 64.0f, 1e-4f);
    EXPECT_NEAR(land->yaw, 110.0f, 1e-3f);
    // Releasing Up changes nothing: the turn goes on.
    Send(WM_KEYUP, VK_UP);
    EXPECT_EQ(land->heldKey, VK_LEFT);
    StepAfter(100);
    EXPECT_NEAR(land->yaw, 130.0f, 1e-3f);
    // Releasing Left stops everything, although nothing else was re-pressed.
    Send(WM_KEYUP, VK_LEFT);
    EXPECT_EQ(land->heldKey, 0);
    StepAfter(100);
    EXPECT_NEAR(land->yaw, 130.0f, 1e-3f);
    land->yaw = 90.0f;

    // Up held, Left pressed and released: the camera stops although Up is down.
    Send(WM_KEYDOWN, VK_UP);
    Send(WM_KEYDOWN, VK_LEFT);
    Send(WM_KEYUP, VK_LEFT);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 64.0f, 1e-4f);

    // Another key replaces the arrow; motion returns only with a new arrow press.
    Send(WM_KEYDOWN, VK_DOWN);
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(land->heldKey, 'A');
    StepAfter(100);
    EXPECT_NEAR(land->camX, 64.0f, 1e-4f);
    Send(WM_KEYUP, 'A');
    StepAfter(100);
    EXPECT_NEAR(land->camX, 64.0f, 1e-4f);
    Send(WM_KEYDOWN, VK_DOWN);
    StepAfter(100);
    EXPECT_NEAR(land->camX, 67.0f, 1e-4f);
    // Only the low word of the first parameter is the key.
    Send(WM_KEYDOWN, 0x7FFF0000u | VK_RIGHT);
    EXPECT_EQ(land->heldKey, VK_RIGHT);
    // Losing the focus forgets the key: its release will go elsewhere.
    const float yaw = land->yaw;
    Send(WM_KILLFOCUS, 0);
    EXPECT_EQ(land->heldKey, 0);
    StepAfter(100);
    EXPECT_NEAR(land->yaw, yaw, 1e-4f);
}

TEST_F(Navigate, MouseButtonsSetTheEditState)
{
    const struct {
        uint32_t message;
        int32_t state;
    } gesture[] = {
        {WM_LBUTTONDOWN, 1}, {WM_RBUTTONDOWN, 2}, {WM_RBUTTONUP, 0}, // left still down, yet no edit
        {WM_MBUTTONDOWN, 3}, {WM_LBUTTONUP, 0},   {WM_LBUTTONDOWN, 1}, {WM_MBUTTONUP, 0}, {WM_RBUTTONDOWN, 2},
        {WM_SETFOCUS, 2},    {WM_KILLFOCUS, 0},   {WM_RBUTTONDOWN, 2}, {WM_RBUTTONUP, 0},
    };
    for (const auto& step : gesture) {
        EXPECT_EQ(Send(step.message, 0), 0);
        EXPECT_EQ(land->mouseState, step.state) << "after message " << step.message;
    }
}

TEST_F(Navigate, WheelTurnsSevenDegreesByTheSignOfItsDelta)
{
    const struct {
        WPARAM wParam;
        float dYaw;
    } cases[] = {
        {MAKEWPARAM(0, 120), 7},
        {MAKEWPARAM(0, 240), 7},
        {MAKEWPARAM(MK_LBUTTON, 1), 7},
        {MAKEWPARAM(0, static_cast<WORD>(-120)), -7},
        {MAKEWPARAM(MK_RBUTTON, static_cast<WORD>(-360)), -7},
        {MAKEWPARAM(0, 0), -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        SetUp();
        EXPECT_EQ(Send(WM_MOUSEWHEEL, c.wParam), 0);
        EXPECT_FLOAT_EQ(land->yaw, 90.0f + c.dYaw);
        EXPECT_EQ(device.viewSets, 1);
    }
    land->yaw = 355.0f;
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_FLOAT_EQ(land->yaw, 2.0f) << "the rebuild wraps the heading";
}

TEST_F(Navigate, OtherMessagesChangeNothing)
{
    land->heldKey = VK_UP;
    land->mouseState = 1;
    for (uint32_t message :
         {uint32_t{WM_SETFOCUS}, uint32_t{WM_CAPTURECHANGED}, CM_ATTACHED, uint32_t{WM_MOUSEMOVE}, uint32_t{WM_CHAR}}) {
        EXPECT_EQ(Send(message, VK_LEFT), 0);
    }
    EXPECT_EQ(land->heldKey, VK_UP);
    EXPECT_EQ(land->mouseState, 1);
    EXPECT_FLOAT_EQ(land->yaw, 90.0f);
    EXPECT_TRUE(device.calls.empty());
}

} // namespace
