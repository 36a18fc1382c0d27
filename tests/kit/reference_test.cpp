// reference_test.cpp -- comparison with a reference picture: tolerances, the files a failure leaves, regeneration
#include "tests/support/reference.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace qmtest;

namespace {

// Each test gets its own directory holding a 10 x 10 grey reference PNG, and the update switch is
// cleared at both ends so that a test which sets it cannot turn a later test's failures into
// rewrites.
class ReferenceTest : public ::testing::Test {
protected:
    // `actual` and `diff` are the paths the comparison is expected to write beside the reference
    // on a failure; the tests find both in the failure message.
    std::string dir, reference, actual, diff;

    void SetUp() override
    {
        // The process id and the test name together keep parallel processes and different tests
        // out of each other's files.
        dir = testing::TempDir() + "kit_reference_" + std::to_string(getpid()) + "_"
              + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        reference = dir + "/shot.png";
        actual = dir + "/shot.actual.png";
        diff = dir + "/shot.diff.png";
        // An update switch set in the outer environment would make every mismatch rewrite the
        // reference instead of failing.
        unsetenv("QM_UPDATE_REFERENCES");
        ASSERT_TRUE(WritePng(reference, Plain()));
    }
    void TearDown() override
    {
        unsetenv("QM_UPDATE_REFERENCES");
        // Removes the reference together with any actual or difference picture a failure left.
        std::filesystem::remove_all(dir);
    }

    // 10 x 10 of one grey.
    static Image Plain()
    {
        Image image(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) image.SetPixel(x, y, RGB(100, 100, 100));
        return image;
    }
    // The plain picture with its first `n` pixels `step` brighter in green.
    static Image Changed(int n, int step)
    {
        Image image = Plain();
        // Fills row by row: with n = 13, all of row 0 changes, then (0, 1), (1, 1) and (2, 1).
        for (int i = 0; i < n; ++i) image.SetPixel(i % 10, i / 10, RGB(100, 100 + step, 100));
        return image;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

} // namespace

TEST_F(ReferenceTest, ChannelAndShareTolerancesDecideTheMatch)
{
    struct Case {
        int changed, step;
        Tolerance tolerance;
        bool matches;
    };
    // With step 9 every pixel is one over the channel tolerance of 8, so the match fails. With a
    // share of 0.05, 5 of 100 changed pixels are allowed and 6 are not.
    const Case cases[] = {
        {0, 0, Tolerance::Exact(), true},
        {1, 1, Tolerance::Exact(), false}, // one pixel, one step
        {100, 8, Tolerance{8, 0.0, "within a channel step"}, true},
        {100, 9, Tolerance{8, 0.0, "beyond it"}, false},
        {5, 50, Tolerance{0, 0.05, "5 of 100 pixels may differ"}, true},
        {6, 50, Tolerance{0, 0.05, "6 may not"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.changed << " pixels by " << c.step << ": " << c.tolerance.why);
        EXPECT_EQ((bool)MatchesReference(Changed(c.changed, c.step), reference, c.tolerance), c.matches);
    }
}

TEST_F(ReferenceTest, AFailureLeavesTheActualPictureAndADifferenceImageAndNamesThem)
{
    // Three pixels, each 20 higher in green, fail an exact match.
    const testing::AssertionResult result = MatchesReference(Changed(3, 20), reference, Tolerance::Exact());
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("3 of 100 pixels"), std::string::npos) << message;
    EXPECT_NE(message.find(actual), std::string::npos) << message;
    EXPECT_NE(message.find(diff), std::string::npos) << message;
    // The actual file holds the compared picture, pixel for pixel.
    EXPECT_EQ(ReadPng(actual).rgb, Changed(3, 20).rgb);
    const Image difference = ReadPng(diff);
    ASSERT_EQ(difference.width, 10);
    // (2, 0) is the third and last changed pixel, and (3, 0) is the first unchanged one.
    EXPECT_EQ(difference.Pixel(2, 0), RGB(255, 0, 0)) << "beyond the tolerance: red";
    EXPECT_NE(difference.Pixel(3, 0), RGB(255, 0, 0)) << "the same: not marked";
    EXPECT_EQ(ReadPng(reference).rgb, Plain().rgb) << "the reference stays";

    // Pixels within the channel tolerance show yellow; a match clears the files away.
    Image mixed = Changed(20, 4);
    // The first 20 pixels (rows 0 and 1) differ by 4, which is inside the tolerance. This pixel
    // differs by 100 in every channel, and that single pixel is enough to fail with a share of
    // 0.0.
    mixed.SetPixel(9, 9, RGB(0, 0, 0));
    ASSERT_FALSE(MatchesReference(mixed, reference, Tolerance{4, 0.0, "one step"}));
    EXPECT_EQ(ReadPng(diff).Pixel(0, 0), RGB(255, 255, 0));
    EXPECT_EQ(ReadPng(diff).Pixel(9, 9), RGB(255, 0, 0));
    // The match also deletes the actual and difference files that the failure above left.
    ASSERT_TRUE(MatchesReference(Plain(), reference, Tolerance::Exact()));
    EXPECT_FALSE(Exists(actual));
    EXPECT_FALSE(Exists(diff));
}

TEST_F(ReferenceTest, AnotherSizeOrNoReferenceFailsWithTheActualPicture)
{
    // A channel tolerance of 255 and a share of 1.0 accept any colour difference, so only the size
    // can cause the failure.
    const testing::AssertionResult wrongSize = MatchesReference(Image(10, 11), reference, Tolerance{255, 1.0, "all"});
    EXPECT_FALSE(wrongSize);
    EXPECT_NE(std::string(wrongSize.message()).find("10 x 11, its reference 10 x 10"), std::string::npos)
        << wrongSize.message();
    // The actual picture is written even when the sizes differ.
    EXPECT_TRUE(Exists(actual));

    remove(reference.c_str());
    const testing::AssertionResult missing = MatchesReference(Plain(), reference, Tolerance::Exact());
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("QM_UPDATE_REFERENCES=1"), std::string::npos) << missing.message();
    // Without the switch, a missing reference fails and is not created.
    EXPECT_FALSE(Exists(reference)) << "only the switch makes a reference";
    EXPECT_FALSE(MatchesReference(Image(), reference, Tolerance::Exact())) << "no picture at all";
}

TEST_F(ReferenceTest, TheSwitchWritesTheActualPictureAsTheReference)
{
    ASSERT_FALSE(MatchesReference(Changed(50, 30), reference, Tolerance::Exact()));
    // The value "0" leaves regeneration off, so the mismatch still fails.
    setenv("QM_UPDATE_REFERENCES", "0", 1); // off
    EXPECT_FALSE(MatchesReference(Changed(50, 30), reference, Tolerance::Exact()));
    setenv("QM_UPDATE_REFERENCES", "1", 1);
    // With "1" the call passes, overwrites the reference with the picture and leaves no actual or
    // difference file.
    EXPECT_TRUE(MatchesReference(Changed(50, 30), reference, Tolerance::Exact()));
    EXPECT_FALSE(Exists(actual));
    EXPECT_FALSE(Exists(diff));
    // The switch is cleared first so that the last call really compares against the new reference
    // instead of rewriting it.
    unsetenv("QM_UPDATE_REFERENCES");
    EXPECT_EQ(ReadPng(reference).rgb, Changed(50, 30).rgb);
    EXPECT_TRUE(MatchesReference(Changed(50, 30), reference, Tolerance::Exact()));
}
