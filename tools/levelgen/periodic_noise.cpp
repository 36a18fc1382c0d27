// periodic_noise.cpp -- tiling gradient noise for the terrain generator.
#include "levelgen/periodic_noise.h"

#include <cmath>

namespace qmtools {
namespace {

// Eight unit gradients; enough directions for terrain and free of any libm call.
constexpr double kDiag = 0.70710678118654752;
constexpr double kGradX[8] = {1, -1, 0, 0, kDiag, -kDiag, kDiag, -kDiag};
constexpr double kGradY[8] = {0, 0, 1, -1, kDiag, kDiag, -kDiag, -kDiag};

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the lattice points,
// so octaves join without creases.
double Fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

int Wrap(int i, int period)
{
    int r = i % period;
    return r < 0 ? r + period : r;
}

} // namespace

std::uint64_t Mix64(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

PeriodicNoise::PeriodicNoise(std::uint64_t seed, std::uint32_t stream)
    : key_(Mix64(Mix64(seed) ^ (0xD1B54A32D192ED03ull * (stream + 1ull))))
{
}

double PeriodicNoise::Gradient(int ix, int iy, int frequency, double dx, double dy) const
{
    // The lattice is reduced modulo the frequency before hashing: that is what
    // makes the noise periodic over the map.
    const std::uint64_t h = Mix64(key_
                                  ^ Mix64((static_cast<std::uint64_t>(frequency) << 40)
                                          ^ (static_cast<std::uint64_t>(Wrap(ix, frequency)) << 20)
                                          ^ static_cast<std::uint64_t>(Wrap(iy, frequency))));
    const int g = static_cast<int>(h >> 61); // top three bits: 0..7
    return kGradX[g] * dx + kGradY[g] * dy;
}

double PeriodicNoise::Sample(double x, double y, int frequency) const
{
    // Map cells to lattice units: the whole map spans `frequency` lattice cells.
    const double u = x * frequency / 128.0;
    const double v = y * frequency / 128.0;
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    const int iu = static_cast<int>(fu);
    const int iv = static_cast<int>(fv);
    const double du = u - fu;
    const double dv = v - fv;
    const double n00 = Gradient(iu, iv, frequency, du, dv);
    const double n10 = Gradient(iu + 1, iv, frequency, du - 1, dv);
    const double n01 = Gradient(iu, iv + 1, frequency, du, dv - 1);
    const double n11 = Gradient(iu + 1, iv + 1, frequency, du - 1, dv - 1);
    const double su = Fade(du);
    const double sv = Fade(dv);
    // Two-dimensional gradient noise stays within +-sqrt(2)/2; scale to about +-1.
    return 1.41421356237309505 * Lerp(Lerp(n00, n10, su), Lerp(n01, n11, su), sv);
}

double PeriodicNoise::Fractal(double x, double y, int frequency, int octaves, double gain) const
{
    double sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * Sample(x, y, frequency);
        norm += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

} // namespace qmtools
