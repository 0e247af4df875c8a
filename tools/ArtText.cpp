/*
 * Turns text into glyph outlines scaled to a requested capital height and paints them through one
 * shared routine. loadFonts has to succeed first, because it fills the two family names that
 * fontFor reads for each outline. The draw methods measure the ink of the unplaced path, build a
 * transform from it and hand the mapped path to fillPath.
 */
#include "ArtText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace {

QString g_boldFamily;
QString g_narrowFamily;

// Outlines are taken at this one size and scaled in path(), so fractional capital heights work
// although setPixelSize takes whole pixels.
constexpr double kDesignPixels = 200.0;

QFont fontFor(ArtText::Weight weight)
{
    QFont f(weight == ArtText::Weight::Bold ? g_boldFamily : g_narrowFamily);
    f.setPixelSize(static_cast<int>(kDesignPixels));
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // Without merging, a character the font lacks is not borrowed from another installed font,
    // which could differ between machines.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString loadFamily(const QString &file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

bool ArtText::loadFonts(const QString &fontDir)
{
    g_boldFamily = loadFamily(fontDir + QStringLiteral("/LiberationSans-Bold.ttf"));
    g_narrowFamily = loadFamily(fontDir + QStringLiteral("/LiberationSansNarrow-Bold.ttf"));
    return !g_boldFamily.isEmpty() && !g_narrowFamily.isEmpty();
}

QPainterPath ArtText::path(const QString &text, double capHeight, Weight weight)
{
    const QFont f = fontFor(weight);
    QPainterPath raw;
    raw.addText(0.0, 0.0, f, text);
    // For example, if the font's capitals measure 140 at the design size, a capHeight of 35 gives
    // k = 0.25.
    const double k = capHeight / QFontMetricsF(f).capHeight();
    return QTransform::fromScale(k, k).map(raw);
}

void ArtText::fillPath(QPainter &p, const QPainterPath &path, const QColor &fill,
                       const QColor &outline, double outlineWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (outline.isValid() && outlineWidth > 0.0) {
        // The pen is centred on the edge, so it is twice as wide as the outline: a width of 2
        // needs a 4-pixel pen, whose inner half the fill then covers.
        p.setPen(QPen(outline, outlineWidth * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void ArtText::drawFitted(QPainter &p, const QString &text, const QRect &inkBox, double capHeight,
                         const QColor &fill, const QColor &outline, double outlineWidth, Weight weight)
{
    const QPainterPath glyphs = path(text, capHeight, weight);
    const QRectF ink = glyphs.boundingRect();
    // The text must have visible ink, because its width is the divisor.
    const double sx = inkBox.width() / ink.width();
    QTransform t;
    // The steps apply to points in reverse order. With ink from 3 to 53 and a box at 10 that is
    // 100 wide, x = 53 becomes 50, then 100, then 110.
    t.translate(inkBox.left(), inkBox.top() + capHeight);
    t.scale(sx, 1.0);
    t.translate(-ink.left(), 0.0);
    fillPath(p, t.map(glyphs), fill, outline, outlineWidth);
}

void ArtText::drawCentred(QPainter &p, const QString &text, const QPointF &centre, double capHeight,
                          double xScale, const QColor &fill, Weight weight)
{
    const QPainterPath glyphs = path(text, capHeight, weight);
    const QRectF ink = glyphs.boundingRect();
    QTransform t;
    // The baseline lies half a capital height below the centre: centre 50 and height 20 put the
    // capitals between 40 and 60.
    t.translate(centre.x(), centre.y() + capHeight / 2.0);
    t.scale(xScale, 1.0);
    t.translate(-(ink.left() + ink.width() / 2.0), 0.0);
    fillPath(p, t.map(glyphs), fill);
}

void ArtText::drawCentredAt(QPainter &p, const QString &text, double x, double top, double capHeight,
                            const QColor &fill, Weight weight)
{
    const QPainterPath glyphs = path(text, capHeight, weight);
    const QRectF ink = glyphs.boundingRect();
    QTransform t;
    t.translate(x - (ink.left() + ink.width() / 2.0), top + capHeight);
    fillPath(p, t.map(glyphs), fill);
}
