// reference.cpp -- comparison with a stored reference picture: tolerance, regeneration, actual and difference images
#include "tests/support/reference.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>

namespace qmtest {

namespace {

// References live in the source tree; an absolute path (the kit's own tests) is taken as it is.
std::string SourcePath(const std::string& path)
{
    // A path starting with '/' is kept as it is; any other is joined to QM_SOURCE_DIR, so
    // "tests/x.png" resolves the same whatever the test run's working directory.
    return !path.empty() && path[0] == '/' ? path : std::string(QM_SOURCE_DIR) + "/" + path;
}

// "dir/name.png" -> "dir/name" + suffix
std::string Beside(const std::string& path, const char* suffix)
{
    // Cuts at the last ".png"; a path without one gets the suffix appended whole, so "dir/name"
    // gives "dir/name.diff.png".
    const size_t dot = path.rfind(".png");
    return (dot == std::string::npos ? path : path.substr(0, dot)) + suffix;
}

// The largest of the three channel gaps: (10, 20, 30) against (13, 20, 25) gives max(3, 0, 5) = 5.
int LargestChannelDifference(COLORREF a, COLORREF b)
{
    return std::max(
        {abs(GetRValue(a) - GetRValue(b)), abs(GetGValue(a) - GetGValue(b)), abs(GetBValue(a) - GetBValue(b))});
}

std::string Describe(const Tolerance& tolerance)
{
    std::ostringstream text;
    // Only the all-zero tolerance reads "exact"; channel 2 with share 0.01 prints "channels within
    // 2, at most 1% of pixels beyond", and both forms are followed by the reason.
    if (tolerance.channel == 0 && tolerance.share == 0.0)
        text << "exact";
    else
        text << "channels within " << tolerance.channel << ", at most " << tolerance.share * 100
             << "% of pixels beyond";
    text << " (" << tolerance.why << ")";
    return text.str();
}

} // namespace

bool UpdatingReferences()
{
    const char* value = getenv("QM_UPDATE_REFERENCES");
    // Any non-empty value except exactly "0" turns regeneration on: "1" and "yes" do, while unset,
    // "" and "0" do not.
    return value && *value && std::string(value) != "0";
}

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& reference,
                                            const Tolerance& tolerance)
{
    const std::string expectedPath = SourcePath(reference);
    const std::string actualPath = Beside(expectedPath, ".actual.png");
    const std::string diffPath = Beside(expectedPath, ".diff.png");
    // An empty picture fails before any file is touched, so it can never become a reference.
    if (actual.Empty()) return ::testing::AssertionFailure() << "no picture to compare with " << expectedPath;

    if (UpdatingReferences()) {
        if (!WritePng(expectedPath, actual))
            return ::testing::AssertionFailure() << "QM_UPDATE_REFERENCES: cannot write " << expectedPath;
        // Actual and difference files left by an earlier failure are removed so that they no
        // longer describe a mismatch.
        remove(actualPath.c_str());
        remove(diffPath.c_str());
        printf("reference written: %s\n", expectedPath.c_str());
        return ::testing::AssertionSuccess();
    }

    const Image expected = ReadPng(expectedPath);
    if (expected.Empty()) {
        // Only the actual picture is written here, ready to become the reference through the
        // update switch.
        WritePng(actualPath, actual);
        return ::testing::AssertionFailure() << "no reference picture " << expectedPath << "\n  actual: " << actualPath
                                             << "\n  run with QM_UPDATE_REFERENCES=1 to make it from this picture";
    }
    // Pictures of different sizes cannot be compared pixel by pixel, so no difference image is
    // made.
    if (expected.width != actual.width || expected.height != actual.height) {
        WritePng(actualPath, actual);
        return ::testing::AssertionFailure()
               << "the picture is " << actual.width << " x " << actual.height << ", its reference " << expected.width
               << " x " << expected.height << "\n  expected: " << expectedPath << "\n  actual:   " << actualPath;
    }

    // The difference image: matching pixels as a dim grey copy of the reference, pixels that
    // differ within the tolerance yellow, beyond it red.
    Image difference(actual.width, actual.height);
    int beyond = 0, within = 0, largest = 0;
    POINT worst = {0, 0};
    PixelBox where;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const COLORREF e = expected.Pixel(x, y);
            const int d = LargestChannelDifference(e, actual.Pixel(x, y));
            // The strict comparison keeps the first pixel, in row-major order, that has the
            // largest gap.
            if (d > largest) {
                largest = d;
                worst = {x, y};
            }
            if (d == 0) {
                // A third of the channel mean: a reference pixel of (90, 90, 90) becomes (30, 30,
                // 30), dark enough for yellow and red to stand out.
                const int grey = (GetRValue(e) + GetGValue(e) + GetBValue(e)) / 9;
                difference.SetPixel(x, y, RGB(grey, grey, grey));
            } else if (d <= tolerance.channel) {
                ++within;
                difference.SetPixel(x, y, RGB(255, 255, 0));
            } else {
                ++beyond;
                difference.SetPixel(x, y, RGB(255, 0, 0));
                where.count++;
                where.left = std::min(where.left, x);
                where.top = std::min(where.top, y);
                where.right = std::max(where.right, x);
                where.bottom = std::max(where.bottom, y);
            }
        }
    const double pixels = (double)actual.width * actual.height;
    // Pixels within the channel tolerance never fail the match; only those beyond count against
    // the share. At 640 x 480, which is 307200 pixels, a share of 0.001 lets up to 307 be beyond,
    // and a share of 0 allows none.
    if (beyond <= tolerance.share * pixels) {
        // A pass removes files left by an earlier failure of this reference.
        remove(actualPath.c_str());
        remove(diffPath.c_str());
        return ::testing::AssertionSuccess();
    }
    WritePng(actualPath, actual);
    WritePng(diffPath, difference);
    return ::testing::AssertionFailure() << "the picture differs from its reference beyond the tolerance: "
                                         << Describe(tolerance) << "\n  " << beyond << " of " << (long)pixels
                                         << " pixels (" << 100.0 * beyond / pixels << "%) beyond, " << within
                                         << " within; largest channel difference " << largest << " at (" << worst.x
                                         << ", " << worst.y << "); beyond it in (" << where.left << ", " << where.top
                                         << ") - (" << where.right << ", " << where.bottom
                                         << ")\n  expected:   " << expectedPath << "\n  actual:     " << actualPath
                                         << "\n  difference: " << diffPath
                                         << " (red: beyond the tolerance, yellow: within it)\n  QM_UPDATE_REFERENCES=1 "
                                            "makes the actual picture the reference";
}

} // namespace qmtest
