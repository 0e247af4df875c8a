/*
 * Draws a face in two stages: coverage() renders outline and glyph as an antialiased grey mask,
 * and paint() uses that mask as opacity for a colour chosen per row. Pixels with zero coverage are
 * left alone, which keeps the grille visible. The canvas must be 32-bit and contain the whole
 * face, since nothing is clipped.
 */
#include "SmallFace.h"

#include "ArtText.h"
#include "SideStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <cmath>

QImage SmallFace::coverage(Glyph glyph, bool skipLeftColumn)
{
    QImage mask(kWidth, kHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);

    QPainterPath ring;
    ring.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 5.0, 5.0);
    ring.addRoundedRect(QRectF(2, 2, kWidth - 4, kHeight - 4), 3.0, 3.0);
    // The inner rounded rectangle becomes a hole, leaving a ring 2 px thick.
    ring.setFillRule(Qt::OddEvenFill);
    p.drawPath(ring);

    switch (glyph) {
    case Glyph::Close: {
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(8.0, 5.5), QPointF(16.0, 15.5));
        p.drawLine(QPointF(16.0, 5.5), QPointF(8.0, 15.5));
        break;
    }
    case Glyph::Minimize:
        // An 8-px bar resting on the sixth row from the bottom.
        p.drawRect(QRect(8, kHeight - 7, 8, 2));
        break;
    case Glyph::About: {
        QPainterPath q = ArtText::path(QStringLiteral("?"), 10.0);
        const QRectF ink = q.boundingRect();
        // Qt applies the last call to the points first: the ink's top moves to 0, then it is
        // scaled to 8 x 10, then placed with its centre at x = 12 and its top at 5.5.
        QTransform t;
        t.translate(12.0 - ink.center().x() * (8.0 / ink.width()), 5.5);
        t.scale(8.0 / ink.width(), 10.0 / ink.height());
        t.translate(0.0, -ink.top());
        p.drawPath(t.map(q));
        break;
    }
    }
    // The painter must let go of the mask before its scan lines are edited and it is returned.
    p.end();
    if (skipLeftColumn) {
        for (int y = 0; y < kHeight; ++y)
            mask.scanLine(y)[0] = 0;
    }
    return mask;
}

void SmallFace::paint(QImage &canvas, const QPoint &at, Glyph glyph, bool lit, bool skipLeftColumn)
{
    const QImage mask = coverage(glyph, skipLeftColumn);
    for (int y = 0; y < kHeight; ++y) {
        const int cy = at.y() + y;
        // Parity comes from the canvas row, not the face row, so the colours stay in step with the
        // strip wherever the face sits.
        const bool litRow = SideStrip::isLitRow(cy);
        QRgb ink;
        if (lit)
            ink = litRow ? qRgb(0xF6, 0xF6, 0xF6) : qRgb(0xED, 0xED, 0xED);
        else
            ink = litRow ? qRgb(0xE6, 0xA5, 0x10) : qRgb(0xCD, 0x4B, 0x00);
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(cy));
        const uchar *m = mask.constScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const double a = m[x] / 255.0;
            if (a <= 0.0)
                continue;
            QRgb &px = line[at.x() + x];
            // Mask value 51 gives a = 0.2, so red 0xCD over black becomes 41.
            auto blend = [a](int under, int over) {
                return static_cast<int>(std::lround(under + (over - under) * a));
            };
            px = qRgb(blend(qRed(px), qRed(ink)), blend(qGreen(px), qGreen(ink)), blend(qBlue(px), qBlue(ink)));
        }
    }
}
