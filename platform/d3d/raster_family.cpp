// raster_family.cpp -- the table of raster families, and the one place that picks the family that draws
#include "d3d/raster_family.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>

#include <w32_layer.h>

#include "d3d/memory_device.h"

// Whether the processor has an instruction set, by GCC's name for it; no
// vector family runs where the build has no x86 code.
#if defined(__x86_64__) || defined(__i386__)
#define W32_CPU_HAS(feature) __builtin_cpu_supports(feature)
#else
#define W32_CPU_HAS(feature) false
#endif

namespace w32::d3d {

// Each family's selectors, defined in its own files.
SpanFn SelectAvx2Span(const PixelState& state);
WireEdgeFn SelectAvx2WireEdge(const PixelState& state);
SpanFn SelectAvx512Span(const PixelState& state);
WireEdgeFn SelectAvx512WireEdge(const PixelState& state);

namespace {

bool Always()
{
    return true;
}

// The reference first, then from the slowest to the fastest; docs/platform.md
// has a row for each (a test compares the two).
const RasterFamily kFamilies[] = {
    {"scalar", "scalar", Always, SelectScalarSpan, nullptr, false},
    {"avx2", "AVX2", []() -> bool { return W32_CPU_HAS("avx2"); }, SelectAvx2Span, SelectAvx2WireEdge, true},
    {"avx512", "AVX-512",
     []() -> bool {
         return W32_CPU_HAS("avx512f") && W32_CPU_HAS("avx512bw") && W32_CPU_HAS("avx512vl") && W32_CPU_HAS("bmi2");
     },
     SelectAvx512Span, SelectAvx512WireEdge, true},
};

// W32_RASTER pins the family for the whole process, so that a session of the
// program can be drawn by each family and compared; a bad value stops the
// program as every other bad setting of the layer does.
SpanPath FamilyFromEnvironment()
{
    const char* v = getenv("W32_RASTER");
    SpanPath family = nullptr;
    if (!v || !*v) return family;
    if (!FamilyNamed(v, &family)) {
        std::string names = "best";
        for (size_t i = 0; i < std::size(kFamilies); ++i)
            names += std::string(i + 1 == std::size(kFamilies) ? " or " : ", ") + kFamilies[i].name;
        fprintf(stderr, "w32: W32_RASTER must be %s, not '%s'\n", names.c_str(), v);
        exit(2);
    }
    if (family && !family->supported()) {
        fprintf(stderr, "w32: W32_RASTER=%s: this processor lacks those instructions\n", v);
        exit(2);
    }
    return family;
}

std::atomic<SpanPath>& FamilySlot()
{
    static std::atomic<SpanPath> family{FamilyFromEnvironment()};
    return family;
}

} // namespace

std::span<const RasterFamily> FamilyTable()
{
    return kFamilies;
}

const RasterFamily& ReferenceFamily()
{
    return kFamilies[0];
}

const RasterFamily& FastestFamily()
{
    static const RasterFamily& fastest = []() -> const RasterFamily& {
        for (size_t i = std::size(kFamilies); i-- > 1;)
            if (kFamilies[i].supported()) return kFamilies[i];
        return kFamilies[0];
    }();
    return fastest;
}

bool FamilyNamed(const char* name, SpanPath* family)
{
    if (strcmp(name, "best") == 0) {
        *family = nullptr;
        return true;
    }
    for (const RasterFamily& f : kFamilies)
        if (strcmp(name, f.name) == 0) {
            *family = &f;
            return true;
        }
    return false;
}

RasterRoutines SelectRoutines(const PixelState& ps, SpanPath family)
{
    const RasterFamily& f = !family ? FastestFamily() : family->supported() ? *family : ReferenceFamily();
    return {f.vectorWalk ? SetupPlanes : SetupPlanesScalar, f.vectorWalk ? RasterizeTriangle : RasterizeTriangleScalar,
            f.span(ps), SelectLine(ps), f.edge ? f.edge(ps) : nullptr};
}

SpanPath RequestedSpanPath()
{
    return FamilySlot().load(std::memory_order_relaxed);
}
void UseSpanPath(SpanPath family)
{
    FamilySlot().store(family, std::memory_order_relaxed);
}

} // namespace w32::d3d

bool w32::UseRasterFamily(const char* name)
{
    w32::d3d::SpanPath family;
    if (!name || !w32::d3d::FamilyNamed(name, &family) || (family && !family->supported())) return false;
    w32::d3d::UseSpanPath(family);
    return true;
}

std::vector<w32::RasterFamilyInfo> w32::RasterFamilies()
{
    std::vector<RasterFamilyInfo> families;
    for (const w32::d3d::RasterFamily& f : w32::d3d::FamilyTable())
        families.push_back({f.name, f.label, f.supported()});
    return families;
}
