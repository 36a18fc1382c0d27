// random_scenes_test.cpp -- every vector family of the device draws random scenes exactly as the scalar reference
//
// Hand-picked triangles miss what only some depth slopes, row lengths or
// alignments show, so seeded random scenes (random_scene.h) are drawn by the
// scalar reference and by each vector family this processor has, and colour
// and depth must agree bit for bit. A failure names the seed and, from a
// replay one primitive at a time, the first primitive after which the
// pictures part and the first pixel where they do.
//
// Settings (environment):
//   QM_RANDOM_SCENES=N  how many scenes (default a few thousand, fewer under
//                       the sanitizers); millions for a long run
//   QM_RANDOM_SEED=S    the first scene's seed (default 1); with
//                       QM_RANDOM_SCENES=1 it replays one failing scene
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "d3d/memory_device.h"
#include "random_scene.h"
#include "seeded_rng.h"

namespace {

using w32::d3d::SpanPath;

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultScenes = 300;
#else
constexpr uint64_t kDefaultScenes = 3000;
#endif
constexpr int kMaxPixels = 24000; // per target: many small scenes find more than a few big ones
constexpr int kMaxReports = 5;

// Draws the scene with both families side by side, one primitive at a time,
// and says where they first part.
std::string Locate(const RandomScene& scene, SpanPath family)
{
    SceneRenderer ref(scene, &w32::d3d::ReferenceFamily()), fast(scene, family);
    for (int d = 0; d < (int)scene.draws.size(); ++d) {
        ref.Prepare(d);
        fast.Prepare(d);
        PixelDifference diff = FirstDifference(scene, fast.Buffers(), ref.Buffers());
        if (diff.any) return "after the clear of draw " + std::to_string(d) + ": " + diff.Describe();
        for (int p = 0; p < scene.draws[d].PrimitiveCount(); ++p) {
            ref.DrawOne(d, p);
            fast.DrawOne(d, p);
            diff = FirstDifference(scene, fast.Buffers(), ref.Buffers());
            if (diff.any) return diff.Describe() + ", drawn by " + scene.DescribePrimitive(d, p);
        }
    }
    return "drawn one primitive at a time the pictures agree: the difference needs whole draw calls";
}

std::string Report(const RandomScene& scene, SpanPath family, const PixelDifference& diff)
{
    std::ostringstream o;
    o << "seed " << scene.seed << ": " << family->label << " differs from the scalar reference at " << diff.Describe()
      << "\n  replay: QM_RANDOM_SEED=" << scene.seed
      << " QM_RANDOM_SCENES=1 platform_d3d_test --gtest_filter='*RandomScenes.*'\n  first parting: "
      << Locate(scene, family) << "\n  " << scene.Describe();
    return o.str();
}

// One vector family at a time; a family the processor lacks reports a skip.
class RandomScenes : public BesideTheReference {};

TEST_P(RandomScenes, EveryVectorFamilyDrawsTheScalarReferencePixels)
{
    const SpanPath family = Family();
    const uint64_t count = Setting("QM_RANDOM_SCENES", kDefaultScenes);
    const uint64_t first = Setting("QM_RANDOM_SEED", 1);
    const auto start = std::chrono::steady_clock::now();
    int reports = 0;
    uint64_t drawn = 0, painted = 0;
    for (uint64_t seed = first; seed < first + count && reports < kMaxReports; ++seed, ++drawn) {
        const RandomScene scene = MakeRandomScene(seed, kMaxPixels);
        SceneRenderer ref(scene, Reference());
        ref.DrawAll();
        const SceneBuffers& out = ref.Buffers();
        painted += std::any_of(out.color, out.color + out.colorSize, [&](uint16_t c) { return c != scene.colorFill; });
        SceneRenderer fast(scene, family);
        fast.DrawAll();
        const PixelDifference diff = FirstDifference(scene, fast.Buffers(), ref.Buffers());
        if (diff.any) {
            ADD_FAILURE() << Report(scene, family, diff);
            ++reports;
        }
        if (count >= 1000000 && (seed - first + 1) % 100000 == 0) // a long run says how far it is
            fprintf(stderr, "random scenes: %llu drawn, %.0f s\n", (unsigned long long)(seed - first + 1),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Scenes that leave the target as it was compare nothing.
    EXPECT_GE(painted * 10, drawn * 7) << "too few scenes draw anything";
    printf("random scenes: %llu from seed %llu (%llu changed the target), %s, %.1f s\n", (unsigned long long)drawn,
           (unsigned long long)first, (unsigned long long)painted, family->label,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

INSTANTIATE_BESIDE_THE_REFERENCE(RandomScenes);

} // namespace
