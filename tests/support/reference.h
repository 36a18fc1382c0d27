// reference.h -- a picture compared with its reference image in the repository, within a declared tolerance
//
// API (namespace qmtest):
//   EXPECT_TRUE(MatchesReference(image, "tests/controls/references/button.png", Tolerance::Exact()));
//     The reference path is relative to the top of the source tree (or absolute). A pixel matches when none of
//     its channels differs from the reference's by more than `tolerance.channel`; the pictures
//     match when they have one size and at most `tolerance.share` of the pixels do not match.
//   On a mismatch (or a missing reference) the actual picture and a difference image are written
//   next to the reference, as NAME.actual.png and NAME.diff.png, and the failure message gives
//   their paths; a later match removes them.
//   QM_UPDATE_REFERENCES=1 in the environment writes the actual picture as the new reference
//   instead of comparing (look at what changed, with git diff, before committing it).
#pragma once

#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace qmtest {

struct Tolerance {
    int channel = 0;    // largest difference of one channel, 0..255, that still counts as the same pixel
    double share = 0.0; // share of the pixels, 0..1, that may differ by more
    const char* why = "opaque fills: every pixel exact";

    static Tolerance Exact() { return Tolerance{}; }
};

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& reference,
                                            const Tolerance& tolerance);

// The switch that regenerates references.
bool UpdatingReferences();

} // namespace qmtest
