#pragma once

#include <QBrush>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <initializer_list>

#include "LargeFace.h"
#include "SmallFace.h"

// One window background under construction: smoke ground, side strips and
// whatever the window shows, drawn in its unlit or lit state. The lit state
// differs only in the faces, so a hover picture is a crop of the lit canvas.
class WindowArt {
public:
    WindowArt(const QImage &ground, bool lit);

    void strips();
    void emblem(const QRectF &box, const QBrush &outline);
    void stripTitle(const QString &letters, std::initializer_list<int> tops, double capHeight);
    void heading(const QString &text, const QRect &inkBox);
    void inputFrame(const QPoint &at);
    void largeFace(const QPoint &at, const LargeFace::Style &style, const QString &label);
    void smallFace(const QPoint &at, SmallFace::Glyph glyph, bool skipLeftColumn = false);

    QImage &image() { return m_image; }

    static const QColor kAmber;
    static const QColor kYellow;

private:
    QImage m_image;
    bool m_lit = false;
};
