/*
 * Paints the strip over the full canvas height, one row at a time. paint() takes each row's state
 * from isLitRow() and asks grilleColor() for the columns between the edges, replacing what was
 * there.
 */
#include "SideStrip.h"

#include <algorithm>
#include <cmath>

QRgb SideStrip::grilleColor(int c, bool litRow)
{
    if (!litRow)
        return qRgb(0, 0, 0);
    if (c < 2)
        return qRgb(0x4D, 0x4D, 0x4D);
    // Light falls on the left flank of each rib and dies out at mid-width.
    constexpr int kLight = 0xA6;
    constexpr int kDark = 0x3E;
    constexpr int kDarkFrom = 14;
    if (c >= kDarkFrom)
        return qRgb(kDark, kDark, kDark);
    const double t = static_cast<double>(c - 2) / (kDarkFrom - 2);
    // Falls quickly, then levels off: column 8 gives t = 0.5, eased 0.6875 and grey 95.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 + 0.5 * t);
    const int v = static_cast<int>(std::lround(kLight + (kDark - kLight) * std::clamp(eased, 0.0, 1.0)));
    return qRgb(v, v, v);
}

void SideStrip::paint(QImage &canvas, int left)
{
    const QRgb edge = qRgb(0x90, 0x90, 0x90);
    for (int y = 0; y < canvas.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        const bool lit = isLitRow(y);
        for (int i = 0; i < kWidth; ++i) {
            const int x = left + i;
            // Offsets 0..2 and 31..33 are edge; 3..30 become grille columns 0..27.
            if (i < kEdge || i >= kEdge + kGrille)
                line[x] = edge;
            else
                line[x] = grilleColor(i - kEdge, lit);
        }
    }
}
