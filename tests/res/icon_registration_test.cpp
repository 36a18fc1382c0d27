// icon_registration_test.cpp -- the Linux executable's icon 101 is there for LoadIconA before WinMain runs
#include "res/quenmoor_icon.h"
#include "win32/window_state.h"

#include <w32_layer.h>

#include <gtest/gtest.h>

namespace {

TEST(IconRegistration, LoadIconFindsResource101WithTheArtwork)
{
    w32::UseHeadlessHost();
    // Registered by a static constructor: nothing in this test registers it.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kQuenmoorIconId));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(w32::win32::IconPixels(icon), kQuenmoorIcon);

    // Only resource 101 exists: a neighbouring id finds nothing.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kQuenmoorIconId + 1)), nullptr);
}

} // namespace
