#include "Emblem.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

QPainterPath Emblem::silhouette(const QRectF &box, double outline)
{
    // Drawn in a unit box; y grows downwards.
    QPainterPath u;
    u.moveTo(0.56, 0.0);
    u.cubicTo(0.62, 0.16, 0.98, 0.28, 0.97, 0.50);
    u.cubicTo(0.96, 0.74, 0.74, 0.90, 0.48, 0.92);
    u.cubicTo(0.34, 0.93, 0.14, 0.95, 0.0, 1.0);
    u.cubicTo(0.10, 0.92, 0.20, 0.86, 0.20, 0.78);
    u.cubicTo(0.06, 0.72, 0.0, 0.60, 0.05, 0.50);
    u.cubicTo(0.12, 0.54, 0.20, 0.56, 0.28, 0.52);
    u.cubicTo(0.22, 0.36, 0.40, 0.22, 0.56, 0.0);
    u.closeSubpath();
    // An inner tongue of flame cut from the body reads as a second licking flame.
    QPainterPath tongue;
    tongue.moveTo(0.60, 0.34);
    tongue.cubicTo(0.78, 0.48, 0.80, 0.66, 0.58, 0.78);
    tongue.cubicTo(0.66, 0.62, 0.58, 0.50, 0.60, 0.34);
    tongue.closeSubpath();
    u = u.subtracted(tongue);

    const QRectF inner = box.adjusted(outline, outline, -outline, -outline);
    QTransform t;
    t.translate(inner.left(), inner.top());
    t.scale(inner.width(), inner.height());
    return t.map(u);
}

void Emblem::paint(QPainter &p, const QRectF &box, const QBrush &outlineBrush, double outline)
{
    const QPainterPath path = silhouette(box, outline);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The stroke straddles the edge; filling afterwards leaves its outer half.
    p.setPen(QPen(outlineBrush, outline * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}
