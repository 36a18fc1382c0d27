// canvas.h -- a memory device of a few pixels and helpers to draw on it in pixel units
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <d3d.h>

#include <string>
#include <vector>

#include "d3d/memory_device.h"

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

// Runs a test once with the vectorised spans and once with the scalar reference.
class BothSpans : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::string SpanName(const ::testing::TestParamInfo<bool>& info);

#define INSTANTIATE_BOTH_SPANS(suite) INSTANTIATE_TEST_SUITE_P(Spans, suite, ::testing::Values(false, true), SpanName)

// Runs a test once for each family of pixel routines: the scalar reference,
// AVX2 and AVX-512, each pinned while the test runs; a family the processor
// lacks reports a skip.
class EveryFamily : public ::testing::TestWithParam<w32::d3d::SpanPath> {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::string FamilyName(const ::testing::TestParamInfo<w32::d3d::SpanPath>& info);

#define INSTANTIATE_EVERY_FAMILY(suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(                                                                                   \
        Families, suite,                                                                                        \
        ::testing::Values(w32::d3d::SpanPath::kScalar, w32::d3d::SpanPath::kAvx2, w32::d3d::SpanPath::kAvx512), \
        FamilyName)
