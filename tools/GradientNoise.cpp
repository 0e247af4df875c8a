/*
 * Computes repeatable 2-D gradient noise. noise() finds the lattice cell around a point, grad()
 * gives each corner a hash-picked direction and dots it with the offset from that corner, and the
 * eased lerps blend the four results. fbm() sums such octaves at rising frequency. The seed is the
 * one piece of state and none of these methods changes it.
 */
#include "GradientNoise.h"

#include <cmath>

namespace {

// Unit vectors at 16 evenly spaced angles, written out so no trigonometry runs.
constexpr double kGradients[16][2] = {
    {1.0, 0.0},         {0.92387953, 0.38268343},  {0.70710678, 0.70710678},
    {0.38268343, 0.92387953}, {0.0, 1.0},          {-0.38268343, 0.92387953},
    {-0.70710678, 0.70710678}, {-0.92387953, 0.38268343}, {-1.0, 0.0},
    {-0.92387953, -0.38268343}, {-0.70710678, -0.70710678},
    {-0.38268343, -0.92387953}, {0.0, -1.0},       {0.38268343, -0.92387953},
    {0.70710678, -0.70710678}, {0.92387953, -0.38268343},
};

// First and second derivatives are zero at 0 and 1, so neighbouring cells join without a crease.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

} // namespace

std::uint32_t GradientNoise::hash(std::int64_t ix, std::int64_t iy) const
{
    // The unsigned casts let negative coordinates and large products wrap; signed overflow would
    // be undefined.
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull
                    ^ static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full
                    ^ static_cast<std::uint64_t>(m_seed) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

double GradientNoise::grad(std::int64_t ix, std::int64_t iy, double dx, double dy) const
{
    const auto &g = kGradients[hash(ix, iy) & 15u];
    return g[0] * dx + g[1] * dy;
}

double GradientNoise::noise(double x, double y) const
{
    // Floor, not truncation, keeps dx in 0..1 for negatives: x = -0.25 gives cell -1 and dx 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    const double u = fade(dx);
    const double v = fade(dy);
    const double a = lerp(grad(ix, iy, dx, dy), grad(ix + 1, iy, dx - 1.0, dy), u);
    const double b = lerp(grad(ix, iy + 1, dx, dy - 1.0), grad(ix + 1, iy + 1, dx - 1.0, dy - 1.0), u);
    // With unit gradients one octave peaks near 0.7071, at the cell centre, so the square root of
    // 2 stretches it to about 1.
    return lerp(a, b, v) * 1.41421356;
}

double GradientNoise::fbm(double x, double y, int octaves, double gain) const
{
    // A fixed rotation of about 37 degrees between octaves, plus an offset.
    constexpr double c = 0.79863551;
    constexpr double s = 0.60181502;
    double sum = 0.0;
    double amp = 1.0;
    double norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y);
        norm += amp;
        // Both new coordinates need the old x and y, hence the temporaries.
        const double nx = (c * x - s * y) * 2.02 + 17.31;
        const double ny = (s * x + c * y) * 2.02 - 5.87;
        x = nx;
        y = ny;
        amp *= gain;
    }
    // Dividing by the summed amplitudes keeps one octave's range; octaves must be at least 1, or
    // this is 0 / 0.
    return sum / norm;
}
