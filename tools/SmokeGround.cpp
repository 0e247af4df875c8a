#include "SmokeGround.h"

#include "GradientNoise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Brightness to colour: dark olive-brown shadows, khaki mid tones, warm
// grey-white wisps and nearly white filaments.
Rgb tone(double l, double warmth)
{
    struct Stop {
        double at;
        Rgb c;
    };
    static const Stop stops[] = {
        {0.00, {28, 25, 12}},
        {0.22, {68, 60, 34}},
        {0.45, {118, 111, 80}},
        {0.65, {166, 160, 126}},
        {0.82, {208, 204, 178}},
        {1.00, {250, 249, 240}},
    };
    l = std::clamp(l, 0.0, 1.0);
    Rgb c = stops[5].c;
    for (int i = 1; i < 6; ++i) {
        if (l <= stops[i].at) {
            const double t = (l - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            const Rgb &a = stops[i - 1].c;
            const Rgb &b = stops[i].c;
            c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
            break;
        }
    }
    // Sepia pockets lean brown, others lean olive-green.
    c.r += 9.0 * warmth;
    c.g += 2.0 * warmth;
    c.b -= 7.0 * warmth;
    return c;
}

} // namespace

QImage SmokeGround::render(int width, int height) const
{
    const GradientNoise warpA(m_seed * 7u + 1u);
    const GradientNoise warpB(m_seed * 7u + 2u);
    const GradientNoise body(m_seed * 7u + 3u);
    const GradientNoise fil(m_seed * 7u + 4u);
    const GradientNoise shade(m_seed * 7u + 5u);
    const GradientNoise tint(m_seed * 7u + 6u);

    std::vector<Rgb> px(static_cast<std::size_t>(width) * height);
    const double scale = 1.0 / 240.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px0 = x * scale;
            const double py0 = y * scale * 1.1;
            // Two rounds of domain warping turn the noise into curling plumes.
            const double qx = warpA.fbm(px0, py0, 3);
            const double qy = warpA.fbm(px0 + 5.2, py0 + 1.3, 3);
            const double rx = warpB.fbm(px0 + 4.0 * qx + 1.7, py0 + 4.0 * qy + 9.2, 4);
            const double ry = warpB.fbm(px0 + 4.0 * qx + 8.3, py0 + 4.0 * qy + 2.8, 4);
            const double wx = px0 + 2.6 * rx;
            const double wy = py0 + 2.6 * ry;

            const double f = body.fbm(wx, wy, 5, 0.5);
            const double wisps = smoothstep(-0.35, 0.6, f);
            const double veil = smoothstep(-0.5, 0.5, body.fbm(wx * 3.5 + 7.0 + 2.0 * rx, wy * 3.5 - 3.0 + 2.0 * ry, 4, 0.6));

            // Filaments: the zero crossings of warped noise, kept very thin and
            // only where the smoke is dense.
            const double g1 = fil.fbm(wx * 1.3 + 1.5 * qx, wy * 1.3 + 1.5 * qy, 2, 0.4);
            const double g2 = fil.fbm(wx * 2.4 - 1.2 * ry + 11.0, wy * 2.4 + 1.2 * rx - 4.0, 2, 0.4);
            const double thin1 = std::exp(-(g1 * g1) / (0.011 * 0.011));
            const double halo1 = std::exp(-(g1 * g1) / (0.07 * 0.07));
            const double thin2 = std::exp(-(g2 * g2) / (0.008 * 0.008));
            const double where1 = smoothstep(0.05, 0.6, f + 0.25 * rx);
            const double where2 = smoothstep(0.2, 0.7, f);
            const double filaments = where1 * (0.75 * thin1 + 0.1 * halo1) + 0.22 * where2 * thin2;

            const double dark = smoothstep(-0.1, 0.45, shade.fbm(px0 * 0.8 + 1.5 * rx, py0 * 0.8 + 1.5 * ry, 3));

            const double l = 0.16 + 0.36 * wisps + 0.13 * veil * wisps + 0.55 * filaments - 0.14 * dark;
            const double warmth = tint.fbm(px0 * 0.8 + qx, py0 * 0.8 + qy, 3) * 1.6;
            px[static_cast<std::size_t>(y) * width + x] = tone(l, warmth);
        }
    }

    // Pull the average onto the khaki target so every window carries the same tint.
    Rgb mean;
    for (const Rgb &c : px) {
        mean.r += c.r;
        mean.g += c.g;
        mean.b += c.b;
    }
    const double n = static_cast<double>(px.size());
    const double kr = kMeanRed / (mean.r / n);
    const double kg = kMeanGreen / (mean.g / n);
    const double kb = kMeanBlue / (mean.b / n);

    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const bool lightRow = (y % 2) == 0;
        for (int x = 0; x < width; ++x) {
            const Rgb &c = px[static_cast<std::size_t>(y) * width + x];
            double r = c.r * kr;
            double g = c.g * kg;
            double b = c.b * kb;
            // Scan lines: lighter green-olive rows over darker brown rows.
            if (lightRow) {
                r = r * 1.05 + 1.0;
                g = g * 1.07 + 4.0;
                b = b * 1.02;
            } else {
                r = r * 0.95 - 1.0;
                g = g * 0.93 - 4.0;
                b = b * 0.96 - 2.0;
            }
            line[x] = qRgb(std::clamp(static_cast<int>(std::lround(r)), 0, 255),
                           std::clamp(static_cast<int>(std::lround(g)), 0, 255),
                           std::clamp(static_cast<int>(std::lround(b)), 0, 255));
        }
    }
    return out;
}
