/*
 * Draws the icon in 32-unit coordinates through a scaled painter, with the emblem last so that it
 * covers the border where they cross.
 */
#include "IconArt.h"

#include "Emblem.h"

#include <QPainter>
#include <QPen>

QImage IconArt::render(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    const QColor amber(0xFF, 0xB3, 0x0F);
    // Square border, 2 px wide, outer edge at 5..27.
    p.setPen(Qt::NoPen);
    p.setBrush(amber);
    QPainterPath border;
    border.addRect(QRectF(5, 5, 22, 22));
    border.addRect(QRectF(7, 7, 18, 18));
    // Odd-even filling turns the inner rectangle, 7..25, into a hole.
    border.setFillRule(Qt::OddEvenFill);
    p.drawPath(border);
    Emblem::paint(p, QRectF(9.5, 1.5, 13, 29), amber, 1.5);
    return img;
}
