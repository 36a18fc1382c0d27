// raster_family_params.h -- the layer's raster families as the parameters of value-parameterised tests
//
// The family tests run once per row of the layer's table of families, named
// after the row's label, so that a new family is tested where it is added.
#pragma once

#include <gtest/gtest.h>

#include <ctype.h>

#include <ostream>
#include <string>
#include <vector>

#include <w32_layer.h>

namespace w32 {

inline void PrintTo(const RasterFamilyInfo& family, std::ostream* out)
{
    *out << family.label;
}

} // namespace w32

namespace qmtest {

// Every family, the scalar reference first.
inline std::vector<w32::RasterFamilyInfo> EveryRasterFamily()
{
    return w32::RasterFamilies();
}

// The families that are held against the reference: all but the first.
inline std::vector<w32::RasterFamilyInfo> FamiliesBesideTheReference()
{
    std::vector<w32::RasterFamilyInfo> families = w32::RasterFamilies();
    families.erase(families.begin());
    return families;
}

// The test's name from the family's label, in the letters, digits and
// underscores GoogleTest takes ("AVX-512" becomes "AVX512").
inline std::string RasterFamilyTestName(const ::testing::TestParamInfo<w32::RasterFamilyInfo>& info)
{
    std::string name;
    for (const char* c = info.param.label; *c; ++c)
        if (isalnum((unsigned char)*c) || *c == '_') name += *c;
    return name;
}

} // namespace qmtest

// Skips the running test where the processor lacks the family.
#define SKIP_UNLESS_SUPPORTED(family) \
    if (!(family).supported) GTEST_SKIP() << "this processor lacks the instructions of " << (family).label
