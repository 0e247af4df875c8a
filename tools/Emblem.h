#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The program's flame emblem: a black silhouette with a narrow point at the
// top, a bulge to the right, a small lobe on the left and a tail at the
// bottom left, ringed by a 2-px outline.
class Emblem {
public:
    // The silhouette scaled so that, with its outline, it fills box.
    static QPainterPath silhouette(const QRectF &box, double outline);
    static void paint(QPainter &p, const QRectF &box, const QBrush &outlineBrush,
                      double outline = 2.0);
};
