// seeded_rng.h -- the seeded random numbers and the run-length settings of the randomised device tests
#pragma once

#include <d3d.h>
#include <stdint.h>
#include <stdlib.h>

#include <cmath>
#include <random>

// Uniform numbers from a 64-bit Mersenne Twister, computed here rather than by
// the library's distributions so that a seed makes the same case everywhere.
struct Rng {
    explicit Rng(uint64_t seed) : engine(seed) {}
    std::mt19937_64 engine;

    double Unit() { return (double)(engine() >> 11) * 0x1p-53; }
    float F(double lo, double hi) { return (float)(lo + (hi - lo) * Unit()); }
    int I(int lo, int hi) { return lo + (int)(engine() % (uint64_t)(hi - lo + 1)); } // lo..hi
    bool Chance(double p) { return Unit() < p; }
    DWORD Bits() { return (DWORD)engine(); }
    float LogF(double lo, double hi) { return (float)std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * Unit()); }
    template <class T, size_t N>
    T Pick(const T (&items)[N])
    {
        return items[engine() % N];
    }
};

// A number from the environment (a long run, a replayed seed), else `fallback`.
inline uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* v = getenv(name);
    return v && *v ? strtoull(v, nullptr, 10) : fallback;
}
