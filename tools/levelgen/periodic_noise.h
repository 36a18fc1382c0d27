// periodic_noise.h -- gradient noise that tiles with the map's 128-cell period.
#pragma once

#include <cstdint>

namespace qmtools {

// Gradient (Perlin-style) noise over the plane of map cells whose lattice is
// wrapped, so that it repeats every 128 cells along x and along y (exactly at
// whole cells): the map is a torus and its terrain must show no seam where the
// editor wraps. Only +, -, *, / on doubles and integer hashing are used, so one
// seed gives the same numbers with any conforming compiler.
class PeriodicNoise {
public:
    PeriodicNoise(std::uint64_t seed, std::uint32_t stream);

    // One octave: `frequency` lattice cells across the 128-cell map (>= 1).
    // Result within about -1..1.
    double Sample(double x, double y, int frequency) const;

    // Fractal sum of `octaves` octaves starting at `frequency`, each octave at
    // twice the frequency and `gain` times the amplitude of the one before,
    // normalised to about -1..1.
    double Fractal(double x, double y, int frequency, int octaves, double gain) const;

private:
    double Gradient(int ix, int iy, int frequency, double dx, double dy) const;

    std::uint64_t key_;
};

// SplitMix64 finaliser: a good 64-bit mix for hashing seeds and lattice points.
std::uint64_t Mix64(std::uint64_t z);

} // namespace qmtools
