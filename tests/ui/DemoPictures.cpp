/*
 * Paints a colour pattern for each window background and each hot-spot's hover picture in the demo
 * tables, and saves them as PNG files. writeTo sets the shared folder from which background and
 * hoverImage build their paths, so it has to run before either is asked for one.
 */
#include "DemoPictures.h"

#include "DemoTables.h"

#include <QDir>

QImage DemoPictures::make(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With seed 1 the pixel at (0, 0) gets r 53, g 29, b 97; a step right adds 7 to red
            // and a step down 11 to green, modulo 256.
            const int r = (x * 7 + seed * 53) % 256;
            const int g = (y * 11 + seed * 29) % 256;
            const int b = ((x ^ y) * 5 + seed * 97) % 256;
            image.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return image;
}

bool DemoPictures::writeTo(const QString& folder)
{
    // Set first, because the saves below get their paths through it.
    s_folder = folder;
    if (!QDir().mkpath(folder))
        return false;
    int seed = 1;
    for (const DemoTable& table : DemoTables::all()) {
        const QSize client = Twips::toPixelSize(table.skin.clientWidth, table.skin.clientHeight);
        if (!make(client.width(), client.height(), seed++).save(background(table.kind)))
            return false;
        for (const HotSpotSpec& spot : table.skin.hotSpots) {
            const QRect face = Twips::toPixels(spot.imageRect);
            if (!make(face.width(), face.height(), seed++).save(hoverImage(table.kind, spot.hoverImage)))
                return false;
        }
    }
    return true;
}

QString DemoPictures::background(const QString& kind)
{
    return path(kind + QStringLiteral(".png"));
}

QString DemoPictures::hoverImage(const QString& kind, const QString& name)
{
    return path(QStringLiteral("%1_%2.png").arg(kind, name));
}

QString DemoPictures::path(const QString& name)
{
    return QDir(s_folder).filePath(name);
}
