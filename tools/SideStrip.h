#pragma once

#include <QColor>
#include <QImage>

// The 34-px ribbed-metal strip that runs down both side edges of every window:
// a mid-grey edge either side of a grille of black rows and lit rows shaded
// like a metal cylinder.
class SideStrip {
public:
    static constexpr int kWidth = 34;
    static constexpr int kEdge = 3;
    static constexpr int kGrille = 28;

    static void paint(QImage &canvas, int left);
    // Whether row y of the grille is a lit row (the others are black).
    static bool isLitRow(int y) { return (y % 2) == 1; }
    // Colour of the grille at column c (0..27) of a row.
    static QRgb grilleColor(int c, bool litRow);
};
