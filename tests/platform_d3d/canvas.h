// canvas.h -- a memory device of a few pixels and helpers to draw on it in pixel units
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <d3d.h>

#include <string>
#include <vector>

#include "d3d/memory_device.h"
#include "d3d/raster_family.h"
#include "tests/support/raster_family_params.h"

// Position + diffuse colour, D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct ColorVertex {
    float x, y, z;
    DWORD color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A colour and depth buffer with a device over them, lighting off and identity
// transforms, so that Vertex() places points at pixel coordinates.
struct Canvas {
    Canvas(int width, int height, bool depth = true);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A vertex at pixel (px, py) (centres at integers) and depth z 0..1.
    ColorVertex Vertex(float px, float py, float z, DWORD color) const;

    uint16_t& At(int x, int y) { return color[(size_t)y * width + x]; }
    uint16_t DepthAt(int x, int y) const { return depth[(size_t)y * width + x]; }
    void ClearAll(D3DCOLOR c = 0, float z = 1.0f);
    HRESULT Draw(D3DPRIMITIVETYPE type, const std::vector<ColorVertex>& v, const std::vector<WORD>& indices);
    HRESULT Triangles(const std::vector<ColorVertex>& v); // a list, sequential indices
    void Set(D3DRENDERSTATETYPE state, DWORD value);

    // '#' where the pixel differs from `background`, '.' elsewhere, one row a line.
    std::string Mask(uint16_t background = 0) const;
    int Count(uint16_t value) const;

    int width, height;
    bool hasDepth;
    std::vector<uint16_t> color, depth;
    IDirect3DDevice7* device = nullptr;
};

// The row of the device's table of families that `family` names.
w32::d3d::SpanPath PathOf(const w32::RasterFamilyInfo& family);

// Runs a test once for each family of the device's table, the reference
// included, each pinned while the test runs; a family the processor lacks
// reports a skip.
class EveryFamily : public ::testing::TestWithParam<w32::RasterFamilyInfo> {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs a test once for each family beside the reference, which the test holds
// it against; a family the processor lacks reports a skip.
class BesideTheReference : public ::testing::TestWithParam<w32::RasterFamilyInfo> {
protected:
    void SetUp() override { SKIP_UNLESS_SUPPORTED(GetParam()); }
    void TearDown() override { w32::d3d::UseSpanPath(nullptr); }
    w32::d3d::SpanPath Family() const { return PathOf(GetParam()); }
    static w32::d3d::SpanPath Reference() { return &w32::d3d::ReferenceFamily(); }
};

#define INSTANTIATE_BESIDE_THE_REFERENCE(suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Vector, suite, ::testing::ValuesIn(qmtest::FamiliesBesideTheReference()), \
                             qmtest::RasterFamilyTestName)

#define INSTANTIATE_EVERY_FAMILY(suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(Families, suite, ::testing::ValuesIn(qmtest::EveryRasterFamily()), \
                             qmtest::RasterFamilyTestName)
