/*
 * Builds the text as a path at a large font size, scales it to the cap height and paints outline,
 * then fill. setText() only stores the text and asks for a repaint; paintEvent() measures anew
 * each time.
 */
#include "gui/controls/OutlinedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
const QColor kAmber(0xFF, 0xAE, 0x00);
constexpr double kCapHeight = 11.0;
constexpr double kOutlineWidth = 1.5; // outside the glyphs' edge
constexpr int kDesignPixels = 200;    // drawn from large outlines, then scaled
} // namespace

OutlinedText::OutlinedText(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void OutlinedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void OutlinedText::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QFont font(u"Liberation Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kDesignPixels);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);

    QPainterPath glyphs;
    glyphs.addText(0.0, 0.0, font, m_text);
    const double scale = kCapHeight / QFontMetricsF(font).capHeight();
    const QRectF ink = QTransform::fromScale(scale, scale).mapRect(glyphs.boundingRect());

    QTransform place;
    // Points are scaled first, then moved, so these offsets are widget pixels. At height 31 the
    // baseline lies at (31 + 11) / 2 = 21 and capitals start at 10.
    place.translate((width() - ink.width()) / 2.0 - ink.left(), (height() + kCapHeight) / 2.0);
    place.scale(scale, scale);
    const QPainterPath path = place.map(glyphs);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The stroke straddles the edge, so it is 3 pixels wide to show 1.5 outside; the amber fill
    // must come second to cover the inner half.
    painter.setPen(QPen(Qt::black, kOutlineWidth * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAmber);
    painter.drawPath(path);
}
