/*
 * Builds one picture in layers on m_image: the constructor lays down the ground and each later
 * call paints over what is there, so the caller's order decides what covers what. Text, frame and
 * emblem open a QPainter for the length of the call, while strips and faces hand the image itself
 * to their helpers. Only the two face methods use m_lit.
 */
#include "WindowArt.h"

#include "ArtText.h"
#include "Emblem.h"
#include "SideStrip.h"

#include <QPainter>

const QColor WindowArt::kAmber(0xFF, 0xAE, 0x00);
const QColor WindowArt::kYellow(0xD6, 0xBD, 0x00);

WindowArt::WindowArt(const QImage &ground, bool lit)
    : m_image(ground.convertToFormat(QImage::Format_RGB32)), m_lit(lit)
{
}

void WindowArt::strips()
{
    SideStrip::paint(m_image, 0);
    SideStrip::paint(m_image, m_image.width() - SideStrip::kWidth);
}

void WindowArt::emblem(const QRectF &box, const QBrush &outline)
{
    QPainter p(&m_image);
    Emblem::paint(p, box, outline);
}

void WindowArt::stripTitle(const QString &letters, std::initializer_list<int> tops, double capHeight)
{
    QPainter p(&m_image);
    int i = 0;
    // Letters and tops pair up by position: "OK" with tops 10 and 40 puts O at 10 and K at 40.
    for (int top : tops)
        ArtText::drawCentredAt(p, letters.mid(i++, 1), SideStrip::kWidth / 2.0, top, capHeight, kAmber);
}

void WindowArt::heading(const QString &text, const QRect &inkBox)
{
    QPainter p(&m_image);
    // A soft darkening of the smoke under the letters keeps them readable on
    // the pale wisps without giving them an outline.
    QImage shade(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    {
        // The inner scope ends this painter before shade is read as a picture below.
        QPainter s(&shade);
        ArtText::drawFitted(s, text, inkBox, 11.0, QColor(0, 0, 0), QColor(0, 0, 0), 2.5);
    }
    // Opacity acts on the finished shade, so overlapping strokes darken only once: under solid
    // black a smoke value of 200 becomes 130.
    p.setOpacity(0.35);
    p.drawImage(0, 0, shade);
    p.setOpacity(1.0);
    ArtText::drawFitted(p, text, inkBox, 11.0, kAmber);
}

void WindowArt::inputFrame(const QPoint &at)
{
    QPainter p(&m_image);
    p.fillRect(QRect(at, QSize(221, 32)), QColor(0xD9, 0x9C, 0x0D));
    // Inset by 2 on each side, 2 + 217 + 2 = 221 and 2 + 28 + 2 = 32, which leaves a two-pixel
    // amber border.
    p.fillRect(QRect(at + QPoint(2, 2), QSize(217, 28)), Qt::white);
}

void WindowArt::largeFace(const QPoint &at, const LargeFace::Style &style, const QString &label)
{
    LargeFace::paint(m_image, at, style, label, m_lit);
}

void WindowArt::smallFace(const QPoint &at, SmallFace::Glyph glyph, bool skipLeftColumn)
{
    SmallFace::paint(m_image, at, glyph, m_lit, skipLeftColumn);
}
