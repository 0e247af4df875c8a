#pragma once

#include <QImage>
#include <QPoint>

// A 24 x 21 small face in a side strip: a rounded-square outline with a glyph
// in it, coloured by the grille row beneath (amber on lit rows, burnt orange
// on black rows), or white when lit. The grille inside shows unchanged.
class SmallFace {
public:
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 21;

    enum class Glyph { Close, Minimize, About };

    // skipLeftColumn leaves the outline's outer left column to the grille, for
    // a face whose hover picture starts one column to the right.
    static void paint(QImage &canvas, const QPoint &at, Glyph glyph, bool lit, bool skipLeftColumn = false);

private:
    static QImage coverage(Glyph glyph, bool skipLeftColumn);
};
