/*
 * Paints a tapering ribbon as a stack of filled polygons that follow one smooth centre line. The
 * knots are sampled once into a dense line, and each layer is a band cut from it by two offsets
 * relative to the local width. Since the offsets scale with the width, all layers narrow together
 * towards the tip.
 */
#include "GoldRibbon.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Knot {
    double x, y, width;
};

// Centre line and width of the ribbon, top to bottom.
const Knot kKnots[] = {
    {277.5, -12.0, 18.5}, {277.5, 0.0, 18.0}, {285.0, 45.0, 16.0}, {293.5, 100.0, 14.0},
    {291.0, 160.0, 11.5}, {279.0, 230.0, 8.5},  {262.5, 300.0, 5.0}, {265.0, 345.0, 3.2},
    {273.0, 385.0, 0.0},  {276.0, 395.0, 0.0},
};

// Catmull-Rom interpolation: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 only shape the
// slopes there.
double catmull(double p0, double p1, double p2, double p3, double t)
{
    return 0.5 * ((2.0 * p1) + (-p0 + p2) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
                  + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
}

std::vector<Knot> sampled()
{
    std::vector<Knot> out;
    const int n = static_cast<int>(std::size(kKnots));
    // The first and last knots serve only as outer neighbours. Ten knots give 7 segments of 24
    // samples, plus the closing point: 169 in all.
    for (int i = 1; i < n - 2; ++i) {
        const Knot &a = kKnots[i - 1], &b = kKnots[i], &c = kKnots[i + 1], &d = kKnots[i + 2];
        for (int s = 0; s < 24; ++s) {
            const double t = s / 24.0;
            // The spline can overshoot its knots, and a negative width would swap the sides of the
            // band, so width is clamped at zero.
            out.push_back({catmull(a.x, b.x, c.x, d.x, t), catmull(a.y, b.y, c.y, d.y, t),
                           std::max(0.0, catmull(a.width, b.width, c.width, d.width, t))});
        }
    }
    // The last segment stops at t = 23/24, so its end point is added here.
    out.push_back(kKnots[n - 2]);
    return out;
}

// The band between offsets lo and hi (fractions of the half width, -1 to 1).
QPolygonF band(const std::vector<Knot> &line, double lo, double hi)
{
    QPolygonF left, right;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Knot &k = line[i];
        const Knot &prev = line[i == 0 ? 0 : i - 1];
        const Knot &next = line[std::min(i + 1, line.size() - 1)];
        // The direction comes from both neighbours, or from one at the ends. Neighbouring points
        // must not coincide, because len is a divisor.
        double tx = next.x - prev.x, ty = next.y - prev.y;
        const double len = std::sqrt(tx * tx + ty * ty);
        tx /= len;
        ty /= len;
        const double nx = ty, ny = -tx; // points to the right of travel... mirrored below
        const double h = k.width / 2.0;
        // Where the line runs straight down, negative offsets lie at larger x: width 18 at x 277.5
        // with lo = -1 gives 286.5.
        left.append(QPointF(k.x - nx * h * lo, k.y - ny * h * lo));
        right.append(QPointF(k.x - nx * h * hi, k.y - ny * h * hi));
    }
    QPolygonF poly = left;
    // Walking the second side backwards joins both into one outline that doesn't cross between the
    // ends.
    for (auto it = right.crbegin(); it != right.crend(); ++it)
        poly.append(*it);
    return poly;
}

} // namespace

void GoldRibbon::paint(QPainter &p)
{
    const std::vector<Knot> line = sampled();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // Layers go from widest to narrowest, each leaving a rim of the one before. The shadow reaches
    // 1.25 half widths, so a width of 16 extends 10 from the centre instead of 8.
    p.setBrush(QColor(0x22, 0x08, 0x04, 90));
    p.drawPolygon(band(line, -1.25, 1.25)); // a soft dark shadow lifts it off the smoke
    p.setBrush(QColor(0x6E, 0x0C, 0x06));
    p.drawPolygon(band(line, -1.0, 1.0));
    p.setBrush(QColor(0xB8, 0x3A, 0x08));
    p.drawPolygon(band(line, -0.78, 0.78));
    p.setBrush(QColor(0xE3, 0xD4, 0x00));
    p.drawPolygon(band(line, -0.55, 0.55));
    p.setBrush(QColor(0xFF, 0xF4, 0x8A));
    p.drawPolygon(band(line, -0.42, -0.05));
    p.restore();
}
