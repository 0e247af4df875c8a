/*
 * Paints a button face straight into the canvas pixels, then its label, then optionally the lit
 * effect. paint() decides each pixel by the first zone that matches, from frame inwards, and
 * blends the glass with the ground already there. light() runs last and adjusts the finished
 * pixels, label included. Both cast scan lines to QRgb and do no clipping, so the canvas must be
 * 32-bit and contain the whole face.
 */
#include "LargeFace.h"

#include "ArtText.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

int clampByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

// t = 0 gives a and t = 1 gives b; rounding and clamping happen per channel.
QRgb mix(QRgb a, QRgb b, double t)
{
    return qRgb(clampByte(qRed(a) + (qRed(b) - qRed(a)) * t),
                clampByte(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                clampByte(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

QRgb scaled(QRgb c, double k) { return qRgb(clampByte(qRed(c) * k), clampByte(qGreen(c) * k), clampByte(qBlue(c) * k)); }

QRgb added(QRgb c, double d) { return qRgb(clampByte(qRed(c) + d), clampByte(qGreen(c) + d), clampByte(qBlue(c) + d)); }

// The weights add up to 256, so the shift by 8 keeps the result in 0..255.
int luma(QRgb c) { return (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29) >> 8; }

} // namespace

LargeFace::Style LargeFace::grey(int level)
{
    Style s;
    s.face = QColor(level, level, level);
    return s;
}

LargeFace::Style LargeFace::green()
{
    Style s;
    s.tint = Tint::Green;
    s.face = QColor(0x1C, 0x51, 0x0E);
    s.gloss = QColor(0xC9, 0xE6, 0xBC);
    // Less ground shows through than with the default 0.14.
    s.smoke = 0.08;
    return s;
}

LargeFace::Style LargeFace::red()
{
    Style s;
    s.tint = Tint::Red;
    s.face = QColor(0x4B, 0x0F, 0x0C);
    s.gloss = QColor(0xEB, 0xC8, 0xC3);
    s.smoke = 0.08;
    return s;
}

void LargeFace::paint(QImage &canvas, const QPoint &at, const Style &style, const QString &label, bool lit)
{
    const QRgb frame = qRgb(0x6A, 0x6A, 0x6A);
    const QRgb face = style.face.rgb();
    // Columns and rows are counted from 1 at the face's top-left corner.
    for (int row = 1; row <= kHeight; ++row) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + row - 1));
        for (int col = 1; col <= kWidth; ++col) {
            QRgb &px = line[at.x() + col - 1];
            const bool cornerPixel = (row == 1 || row == kHeight) && (col == 1 || col == kWidth);
            if (cornerPixel)
                continue; // the ground shows at the cut corners
            // The frame is two pixels thick on each side and hides the ground entirely.
            if (row <= 2 || row >= kHeight - 1 || col <= 2 || col >= kWidth - 1) {
                px = frame;
                continue;
            }
            // px still holds the ground here, so painting twice at one spot would blend the glass
            // over the earlier face.
            const QRgb glass = mix(face, px, style.smoke);
            // Inner shadow: rows and columns 3 and 4, just inside the frame.
            if (row <= 4 || col <= 4) {
                px = scaled(glass, 0.6);
                continue;
            }
            if (row <= 13 && col <= kWidth - 4) {
                // Gloss: near white at row 5, gone by row 13.
                const double t = (row - 5) / 8.0;
                const double fade = std::pow(t, 0.75);
                // A faint left-to-right sheen keeps the band from looking flat.
                const QRgb top = added(style.gloss.rgb(), 4.0 - 8.0 * (col - 5) / 93.0);
                px = mix(top, glass, fade);
                continue;
            }
            px = glass;
        }
    }

    {
        // The scope ends the painter before light() writes to the same image directly.
        QPainter p(&canvas);
        const QPointF centre(at.x() + kWidth / 2.0, at.y() + kHeight / 2.0);
        ArtText::drawCentred(p, label, centre, 10.0, 0.96, QColor(0xD6, 0xBD, 0x00));
    }

    if (lit)
        light(canvas, at, style);
}

void LargeFace::light(QImage &canvas, const QPoint &at, const Style &style)
{
    const QRgb face = style.face.rgb();
    // Near black, tinted with the face colour on the coloured faces.
    const QRgb deepShadow = style.tint == Tint::Grey ? qRgb(0x0C, 0x0C, 0x0C) : scaled(face, 0.22);
    static constexpr int kGlow[5] = {15, 40, 70, 85, 95};
    static constexpr int kRim[4] = {6, 12, 19, 25};

    for (int row = 3; row <= kHeight - 2; ++row) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + row - 1));
        for (int col = 3; col <= kWidth - 2; ++col) {
            QRgb &px = line[at.x() + col - 1];
            if (row <= 4) {
                // The light now comes from below: the top edge sinks into shadow.
                px = added(deepShadow, (luma(px) - 20) / 14.0);
                continue;
            }
            // These three tests are not exclusive. Near the bottom left the glow is added after
            // the darkening, and near the bottom right rim and glow add up.
            if (col <= 4)
                px = scaled(px, 0.62);
            // Columns 97..100 map to kRim[0..3], brightest next to the frame.
            if (col >= kWidth - 5)
                px = added(px, kRim[col - (kWidth - 5)]);
            // Rows 28..32 map to kGlow[0..4], brightest at the bottom.
            if (row >= kHeight - 6)
                px = added(px, kGlow[row - (kHeight - 6)]);
        }
    }
}
