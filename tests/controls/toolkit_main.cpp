// toolkit_main.cpp -- the toolkit tests' entry: the headless display before any test runs
#include <gtest/gtest.h>

#include "toolkit_display.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (!::testing::GTEST_FLAG(list_tests)) toolkit_test::OpenDisplay(640, 480);
    return RUN_ALL_TESTS();
}
