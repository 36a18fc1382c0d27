// headless_main.cpp -- the entry of test programs that run in-process on the headless host
#include <gtest/gtest.h>

#include <w32_layer.h>

int main(int argc, char** argv)
{
    w32::UseHeadlessHost(1024, 768);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
