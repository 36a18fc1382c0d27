// toolkit_fixture.h -- the common fixture of the toolkit's tests: an empty SCREEN over a ground control
#pragma once

#include <gtest/gtest.h>

#include "controls/control.h"
#include "controls/screen.h"
#include "toolkit_display.h"

// The ground covers the display, lies lowest and is the SCREEN's default
// focus, as the landscape is in the editor: a press that hits nothing else
// lands on it.
class ToolkitTest : public ::testing::Test {
protected:
    CONTROL ground;

    void SetUp() override
    {
        toolkit_test::ResetScreen();
        ground.width = 640;
        ground.height = 480;
        ADD(&SCREEN, &ground);
        SCREEN.defaultFocus = &ground;
    }

    void TearDown() override { toolkit_test::ResetScreen(); }
};
