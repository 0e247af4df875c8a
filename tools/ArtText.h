#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

// Text drawn as glyph outlines from a font file loaded by path, so every
// machine with the same font package draws the same pixels. Sizes are given
// as the height of the capitals in pixels.
class ArtText {
public:
    enum class Weight { Bold, NarrowBold };

    // Loads the fonts from fontDir; false if a file is missing or unreadable.
    static bool loadFonts(const QString &fontDir);

    // Outlines with the baseline at y 0 and capitals capHeight high.
    static QPainterPath path(const QString &text, double capHeight, Weight weight = Weight::Bold);

    // Ink starts at inkBox's left edge and is stretched to its width; the
    // capitals start at its top edge.
    static void drawFitted(QPainter &p, const QString &text, const QRect &inkBox, double capHeight,
                           const QColor &fill, const QColor &outline = QColor(), double outlineWidth = 0.0,
                           Weight weight = Weight::Bold);

    // Ink centred on centre (capitals' box, vertically), squeezed by xScale.
    static void drawCentred(QPainter &p, const QString &text, const QPointF &centre, double capHeight,
                            double xScale, const QColor &fill, Weight weight = Weight::Bold);

    // Ink centred on x, capitals starting at top.
    static void drawCentredAt(QPainter &p, const QString &text, double x, double top, double capHeight,
                              const QColor &fill, Weight weight = Weight::Bold);

    static void fillPath(QPainter &p, const QPainterPath &path, const QColor &fill,
                         const QColor &outline = QColor(), double outlineWidth = 0.0);
};
