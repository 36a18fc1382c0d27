// eye_test.cpp -- the Tools keyword's eye: Page Up, Page Down and Ctrl with the wheel, its limits, the pitch and the fog
#include <math.h>
#include <string.h>

#include <algorithm>

#include "landscape_fixture.h"
#include "w32_layer.h"

namespace {

float FloatState(const RecordingDevice& device, D3DRENDERSTATETYPE state)
{
    float value = 0.0f;
    const DWORD bits = device.states.at(state);
    memcpy(&value, &bits, sizeof value);
    return value;
}

class Eye : public LandscapeTest {
public:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        land->tools.on = 1;
        land->camX = 64.0f;
        land->camZ = 64.0f;
        land->lastTick = 1000;
        land->SETUPDEVICE();
    }
    void HoldFor(WPARAM key, uint32_t ms)
    {
        land->handler(land.get(), WM_KEYDOWN, key, 0);
        w32::SetTicks(land->lastTick + ms);
        land->NAVIGATE();
        land->handler(land.get(), WM_KEYUP, key, 0);
    }
    void Wheel(int notches, bool control)
    {
        for (int k = 0; k < (notches < 0 ? -notches : notches); ++k) {
            const WPARAM wParam = MAKEWPARAM(control ? MK_CONTROL : 0, notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
            land->handler(land.get(), WM_MOUSEWHEEL, wParam, 0);
        }
    }
    // Where the line of sight through the middle of the view meets the
    // water, in patch units ahead of the axis the camera turns about.
    float SightBeyondAxis() const
    {
        const float pitch = EyePitch(land->eyeHeight);
        return land->eyeHeight / tanf(pitch) - 30.0f;
    }
};

TEST_F(Eye, PageUpPageDownAndTheWheelWithCtrlMoveTheEyeWithinItsLimits)
{
    const struct {
        const char* what;
        void (*gesture)(Eye*);
        float eye; // from the original 18
    } cases[] = {
        {"Page Up, 500 ms", [](Eye* t) { t->HoldFor(VK_PRIOR, 500); }, 28.0f},
        {"Page Up, 5 s: the limit", [](Eye* t) { t->HoldFor(VK_PRIOR, 5000); }, EYE_HEIGHT_MAX},
        {"Page Down from the start: the original is the lowest", [](Eye* t) { t->HoldFor(VK_NEXT, 300); }, 18.0f},
        {"up, then down 250 ms", [](Eye* t) { t->HoldFor(VK_PRIOR, 500), t->HoldFor(VK_NEXT, 250); }, 23.0f},
        {"three notches back with Ctrl", [](Eye* t) { t->Wheel(-3, true); }, 24.0f},
        {"three back, one forward", [](Eye* t) { t->Wheel(-3, true), t->Wheel(1, true); }, 22.0f},
        {"twenty back: the limit", [](Eye* t) { t->Wheel(-20, true); }, EYE_HEIGHT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const float yaw = land->yaw;
        c.gesture(this);
        EXPECT_NEAR(land->eyeHeight, c.eye, 1e-3f);
        EXPECT_EQ(land->yaw, yaw) << "the eye moves, the heading stays";
        EXPECT_EQ(land->camX, 64.0f);
        EXPECT_EQ(land->world._42, -land->eyeHeight) << "the patch lies that far below the eye";
    }
    // Without Ctrl the wheel turns, as it always did.
    SetUp();
    Wheel(1, false);
    EXPECT_EQ(land->eyeHeight, EYE_HEIGHT);
    EXPECT_EQ(land->yaw, 97.0f);
}

TEST_F(Eye, WithoutTheKeywordPageUpAndCtrlWheelAreWhatTheyWere)
{
    land->tools.on = 0;
    HoldFor(VK_PRIOR, 500);
    Wheel(-2, true);
    EXPECT_EQ(land->eyeHeight, EYE_HEIGHT);
    EXPECT_EQ(land->yaw, 76.0f) << "two notches back turn right";
}

TEST_F(Eye, TheLineOfSightKeepsToTheAxisAndTheFogFollowsTheEye)
{
    // The original eye: 30 degrees down, fog 45..55, exactly.
    EXPECT_EQ(EyePitch(EYE_HEIGHT), 0.5235987f);
    EXPECT_EQ(FloatState(device, D3DRENDERSTATE_FOGSTART), 45.0f);
    EXPECT_EQ(FloatState(device, D3DRENDERSTATE_FOGEND), 55.0f);
    const float originalSight = SightBeyondAxis();
    EXPECT_NEAR(originalSight, 1.18f, 0.01f);

    for (float eye : {20.0f, 27.0f, EYE_HEIGHT_MAX}) {
        SCOPED_TRACE(eye);
        land->eyeHeight = eye;
        land->REBUILD();
        // Steeper as it rises: the line of sight still meets the water near the axis.
        EXPECT_GT(EyePitch(eye), EyePitch(EYE_HEIGHT));
        EXPECT_NEAR(SightBeyondAxis(), originalSight, 0.5f);
        // The fog starts and ends as far beyond that point as it did, and the
        // patch's far edge (35 units beyond the axis, on the line of sight)
        // lies in the full fog: camera-space depth of (0, -eye, 65) ahead.
        const float start = FloatState(device, D3DRENDERSTATE_FOGSTART);
        const float end = FloatState(device, D3DRENDERSTATE_FOGEND);
        EXPECT_NEAR(end - start, 10.0f, 1e-3f);
        const float pitch = EyePitch(eye);
        const float sight = eye / sinf(pitch);
        EXPECT_NEAR(start, sight + 9.0f, 0.01f);
        const float farEdge = 65.0f * cosf(pitch) + eye * sinf(pitch);
        EXPECT_GT(farEdge, end);
        // The sides of the patch (35 units out) come into view only beyond the fog's end.
        EXPECT_GT(2.0f * 35.0f, end);
    }
    // Back at the original height the fog is the original's again.
    land->eyeHeight = EYE_HEIGHT;
    const size_t before = device.calls.size();
    land->REBUILD();
    EXPECT_EQ(FloatState(device, D3DRENDERSTATE_FOGSTART), 45.0f);
    EXPECT_EQ(FloatState(device, D3DRENDERSTATE_FOGEND), 55.0f);
    EXPECT_GT(device.calls.size(), before);
    // And a rebuild with an eye that has not moved sets no fog.
    device.calls.clear();
    land->REBUILD();
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "SetRenderState"), 0);
}

TEST_F(Eye, ANewDeviceGetsTheFogOfTheRaisedEye)
{
    land->eyeHeight = 30.0f;
    land->REBUILD();
    const float start = FloatState(device, D3DRENDERSTATE_FOGSTART);
    device.Reset();
    land->SETUPDEVICE();
    EXPECT_EQ(FloatState(device, D3DRENDERSTATE_FOGSTART), start);
}

} // namespace
