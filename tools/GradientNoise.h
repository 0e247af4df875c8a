#pragma once

#include <cstdint>

// Seeded 2-D gradient noise and its fractal sums. Only integer hashing and
// plain arithmetic are used, so the values are the same on every run.
class GradientNoise {
public:
    explicit GradientNoise(std::uint32_t seed) : m_seed(seed) {}

    // Single octave, roughly in [-1, 1].
    double noise(double x, double y) const;
    // Sum of octaves, each rotated so the lattice does not show.
    double fbm(double x, double y, int octaves, double gain = 0.5) const;

private:
    std::uint32_t hash(std::int64_t ix, std::int64_t iy) const;
    double grad(std::int64_t ix, std::int64_t iy, double dx, double dy) const;

    std::uint32_t m_seed = 0;
};
