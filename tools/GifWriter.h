#pragma once

#include <QImage>
#include <QString>

// Writes a single-frame, non-interlaced, fully opaque GIF89a with giflib,
// with a global colour table of exactly paletteSize entries (a power of two).
class GifWriter {
public:
    // Empty on success, otherwise what went wrong.
    static QString write(const QImage &image, int paletteSize, const QString &path);
};
