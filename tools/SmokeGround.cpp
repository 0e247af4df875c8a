#include "SmokeGround.h"

#include "GradientNoise.h"
#include "ScalarField.h"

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
        {0.00, {42, 36, 19}},
        {0.25, {98, 88, 54}},
        {0.50, {166, 159, 124}},
        {0.72, {210, 206, 184}},
        {0.88, {232, 230, 216}},
        {1.00, {252, 251, 244}},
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
    const GradientNoise flow(m_seed * 11u + 1u);
    const GradientNoise curl(m_seed * 11u + 2u);
    const GradientNoise farSmoke(m_seed * 11u + 3u);
    const GradientNoise midSmoke(m_seed * 11u + 4u);
    const GradientNoise nearSmoke(m_seed * 11u + 5u);
    const GradientNoise threads(m_seed * 11u + 6u);
    const GradientNoise regions(m_seed * 11u + 7u);
    const GradientNoise tint(m_seed * 11u + 8u);

    ScalarField farD(width, height), midD(width, height), nearD(width, height);
    ScalarField fil(width, height), glow(width, height), dark(width, height), warm(width, height);

    // Pixel-based scale, so every window shows smoke of the same grain.
    const double unit = 1.0 / 230.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = x * unit;
            const double v = y * unit;
            // A slow flow field bends the whole plume.
            const double qx = flow.fbm(u * 0.55, v * 0.55, 3);
            const double qy = flow.fbm(u * 0.55 + 5.2, v * 0.55 + 1.3, 3);
            const double wx = u + 0.9 * qx;
            const double wy = v + 0.9 * qy;
            // Streak along a drifting direction so wisps are drawn out, not blobs.
            const double angle = 0.95 + 1.1 * qx;
            const double c = std::cos(angle), s = std::sin(angle);
            const double sx = c * wx + s * wy;
            const double sy = -s * wx + c * wy;
            const double rx = curl.fbm(sx * 1.4, sy * 1.4, 3);
            const double ry = curl.fbm(sx * 1.4 + 3.7, sy * 1.4 - 8.1, 3);

            // Far veils: where the smoke is at all, broad and soft.
            farD.at(x, y) = smoothstep(-0.35, 0.55, farSmoke.fbm(sx * 0.9 + 0.3 * rx, sy * 1.6 + 0.3 * ry, 4, 0.5));
            // Middle wisps: soft ribbons along the zero line of a warped noise,
            // fading out gradually on both sides like a sheet of smoke seen edge-on.
            const double na = midSmoke.fbm((sx + 0.5 * rx) * 1.2, (sy + 0.5 * ry) * 2.2, 4, 0.5);
            const double streak = midSmoke.fbm((sx + 0.5 * rx) * 1.6 + 30.0, (sy + 0.5 * ry) * 6.0, 5, 0.6);
            const double fadeA = smoothstep(-0.35, 0.4, farSmoke.fbm(sx * 1.7 + 12.0, sy * 1.7 - 4.0, 3));
            const double sheetA = std::exp(-(na * na) / (0.17 * 0.17)) * (0.75 + 0.5 * streak) * fadeA;
            // A second sheet crossing the first at another angle; where they
            // overlap the smoke looks thicker, as translucent layers do.
            const double tx = 0.76 * sx + 0.65 * sy, ty = -0.65 * sx + 0.76 * sy;
            const double nc = midSmoke.fbm((tx + 0.6 * ry) * 1.5 - 17.0, (ty + 0.6 * rx) * 2.6 + 9.0, 4, 0.5);
            const double fadeB = smoothstep(-0.3, 0.45, farSmoke.fbm(sx * 1.5 - 8.0, sy * 1.5 + 15.0, 3));
            const double sheetB = std::exp(-(nc * nc) / (0.14 * 0.14)) * fadeB;
            midD.at(x, y) = sheetA + 0.7 * sheetB;
            // A few crisper near curls, only in some places.
            const double nearWhere = smoothstep(0.15, 0.5, regions.fbm(u * 0.9 + 2.0, v * 0.9 - 1.0, 3));
            const double nb = nearSmoke.fbm((sx + 0.8 * rx) * 2.0 + 5.0, (sy + 0.8 * ry) * 3.0, 4, 0.5);
            nearD.at(x, y) = nearWhere * std::exp(-(nb * nb) / (0.09 * 0.09));

            // Filaments: the thin ridge along the zero line of a warped noise,
            // faded in and out along its length and kept to a few regions.
            const double n = threads.fbm((sx + 0.6 * rx) * 1.3, (sy + 0.6 * ry) * 2.0, 2, 0.45);
            const double ridge = std::pow(1.0 - std::min(1.0, std::abs(n)), 70.0);
            const double filWhere = smoothstep(0.05, 0.4, regions.fbm(u * 0.7 - 4.0, v * 0.7 + 3.0, 3))
                                  * smoothstep(-0.15, 0.35, regions.fbm(u * 2.2 + 9.0, v * 2.2, 2));
            // A second, curlier set at a finer scale, in other places.
            const double n2 = threads.fbm((sx + 1.1 * rx) * 2.6 + 20.0, (sy + 1.1 * ry) * 2.6 - 7.0, 2, 0.5);
            const double ridge2 = std::pow(1.0 - std::min(1.0, std::abs(n2)), 40.0);
            const double fil2Where = smoothstep(0.1, 0.45, regions.fbm(u * 0.8 + 6.0, v * 0.8 + 8.0, 3))
                                   * smoothstep(-0.1, 0.4, regions.fbm(u * 2.6 - 3.0, v * 2.6 + 5.0, 2));
            fil.at(x, y) = std::max(ridge * filWhere, 0.6 * ridge2 * fil2Where);

            dark.at(x, y) = smoothstep(-0.05, 0.5, regions.fbm(u * 0.8 + 11.0 + 0.4 * qx, v * 0.8 - 6.0 + 0.4 * qy, 3));
            warm.at(x, y) = tint.fbm(u * 0.8 + qx, v * 0.8 + qy, 3) * 1.6;
        }
    }
    farD.blur(9.0);
    midD.blur(3.2);
    nearD.blur(0.9);
    glow = fil;
    glow.blur(3.8);
    fil.blur(0.6);

    std::vector<Rgb> px(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A gentle vignette thins the smoke towards the corners.
            const double dx = 2.0 * x / width - 1.0;
            const double dy = 2.0 * y / height - 1.0;
            const double vignette = 1.0 - 0.22 * (dx * dx + dy * dy) / 2.0;
            const double envelope = farD.at(x, y) * (1.0 - 0.6 * dark.at(x, y)) * vignette;
            // Faint veils drift through the dark pockets too, so none is flat.
            const double veil = 0.06 * midD.at(x, y) * vignette;
            const double density = envelope * (0.30 + 0.65 * midD.at(x, y)) + 0.35 * nearD.at(x, y) + veil;
            // A soft shoulder: dense smoke turns milky rather than burning out.
            const double body = 0.86 * (1.0 - std::exp(-2.4 * density));
            double l = 0.10 + body + 0.55 * fil.at(x, y) + 0.7 * glow.at(x, y);
            // Highlights roll off instead of clipping into flat white patches.
            if (l > 0.72)
                l = 0.72 + 0.28 * (1.0 - std::exp(-(l - 0.72) / 0.28));
            px[static_cast<std::size_t>(y) * width + x] = tone(l, warm.at(x, y));
        }
    }

    // Pull the average onto the khaki target so every window carries the
    // same tint. A per-channel gamma does it without pushing the pale wisps
    // into clipped white, as a plain gain would.
    const auto fitGamma = [&px](double Rgb::*channel, double target) {
        double lo = 0.2, hi = 5.0;
        for (int i = 0; i < 50; ++i) {
            const double mid = 0.5 * (lo + hi);
            double sum = 0.0;
            for (const Rgb &c : px)
                sum += 255.0 * std::pow(std::clamp(c.*channel / 255.0, 0.0, 1.0), mid);
            // A larger exponent darkens, so a mean above the target needs one.
            (sum / static_cast<double>(px.size()) > target ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const double gr = fitGamma(&Rgb::r, kMeanRed);
    const double gg = fitGamma(&Rgb::g, kMeanGreen);
    const double gb = fitGamma(&Rgb::b, kMeanBlue);
    const auto apply = [](double v, double gamma) { return 255.0 * std::pow(std::clamp(v / 255.0, 0.0, 1.0), gamma); };

    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const bool lightRow = (y % 2) == 0;
        for (int x = 0; x < width; ++x) {
            const Rgb &c = px[static_cast<std::size_t>(y) * width + x];
            double r = apply(c.r, gr);
            double g = apply(c.g, gg);
            double b = apply(c.b, gb);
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
