/*
 * Loads the encoded pictures, composes the hover states, and lays everything out as captioned
 * tiles on one PNG. Tiles are collected in rows first, then given positions, and only then
 * painted, because the sheet's height is known only after layout. The captions use ArtText, so its
 * fonts must be loaded beforehand. An empty return value means success; otherwise it is the error
 * text.
 */
#include "ContactSheet.h"

#include "ArtSet.h"
#include "ArtText.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

constexpr int kSheetWidth = 2470;
constexpr int kGap = 14;
constexpr int kCaption = 18;

struct Tile {
    QImage image;
    QString caption;
};

} // namespace

QString ContactSheet::write(const QString &artDir, const QString &outPath)
{
    const QDir dir(artDir);
    // A failed load records its message and returns a null image, so the remaining files are still
    // tried. A later failure overwrites an earlier message.
    auto load = [&dir](const QString &name, QString &error) {
        QImage img(dir.filePath(name));
        if (img.isNull())
            error = QStringLiteral("cannot read %1").arg(dir.filePath(name));
        return img.convertToFormat(QImage::Format_RGB32);
    };

    QString error;
    std::vector<std::vector<Tile>> rows;
    const auto placements = ArtSet::placements();
    QStringList backgrounds; // one row a window, in the table's order
    for (const auto &pl : placements)
        if (!backgrounds.contains(pl.background))
            backgrounds.append(pl.background);
    for (const QString &bg : backgrounds) {
        const QImage base = load(bg, error);
        std::vector<Tile> row{{base, bg}};
        for (const auto &pl : placements) {
            if (pl.background != bg)
                continue;
            // Each hover is laid on a fresh copy, so earlier ones do not show through.
            QImage lit = base.copy();
            QPainter p(&lit);
            p.drawImage(pl.at, load(pl.hover, error));
            p.end();
            row.push_back({lit, bg + QStringLiteral(" + ") + pl.hover});
        }
        rows.push_back(std::move(row));
    }

    std::vector<Tile> enlarged;
    QStringList hovers;
    for (const auto &pl : placements)
        if (!hovers.contains(pl.hover))
            hovers.append(pl.hover);
    for (const QString &h : hovers) {
        const QImage img = load(h, error);
        // Fast transformation repeats pixels without blending, so single pixels stay visible as 3
        // by 3 squares.
        enlarged.push_back({img.scaled(img.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation), h});
    }
    const QImage icon = load(QStringLiteral("brisano.ico"), error);
    enlarged.push_back({icon.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                        QStringLiteral("brisano.ico x4")});
    enlarged.push_back({load(QStringLiteral("brisano-256.png"), error), QStringLiteral("brisano-256.png")});
    rows.push_back(std::move(enlarged));
    // Checked before layout, so null images never reach the sheet.
    if (!error.isEmpty())
        return error;

    // Flow the tiles into lines, each window starting a new line.
    struct Placed {
        // Points into rows, which must therefore stay unchanged until painting is done.
        const Tile *tile;
        QPoint at;
    };
    std::vector<Placed> placed;
    int y = kGap;
    for (const auto &row : rows) {
        int x = kGap;
        int lineHeight = 0;
        for (const Tile &t : row) {
            // The second condition keeps a tile that is too wide from leaving an empty line before
            // it. With tiles 1200 wide, the second starts at 1228 and ends at 2428, within the
            // limit of 2456; the third would start at 2442 and wraps.
            if (x + t.image.width() > kSheetWidth - kGap && x > kGap) {
                x = kGap;
                y += lineHeight + kCaption + kGap;
                lineHeight = 0;
            }
            placed.push_back({&t, QPoint(x, y + kCaption)});
            x += t.image.width() + kGap;
            lineHeight = std::max(lineHeight, t.image.height());
        }
        // The doubled gap sets rows apart from wrapped lines. After the last row, y is the height
        // of the sheet.
        y += lineHeight + kCaption + kGap * 2;
    }

    QImage sheet(kSheetWidth, y, QImage::Format_RGB32);
    sheet.fill(QColor(0x20, 0x20, 0x24));
    QPainter p(&sheet);
    for (const Placed &pl : placed) {
        p.drawImage(pl.at, pl.tile->image);
        p.save();
        // Moves the origin to the caption's baseline. Capitals 8 high then sit 5 to 13 pixels
        // above the picture, inside the 18-pixel strip.
        p.translate(pl.at.x(), pl.at.y() - 5);
        ArtText::fillPath(p, ArtText::path(pl.tile->caption, 8.0), QColor(0xE0, 0xE0, 0xE0));
        p.restore();
    }
    p.end();
    if (!sheet.save(outPath, "PNG"))
        return QStringLiteral("cannot write %1").arg(outPath);
    return {};
}
