// span_path.h -- which family of span routines fills triangles
#pragma once

namespace w32::d3d {

// kBest is the fastest the processor has; the others pin one family, so that
// tests can hold every vector family this processor runs against the scalar
// reference, not only the one it would pick.
enum class SpanPath { kBest, kScalar, kAvx2, kAvx512 };

} // namespace w32::d3d
