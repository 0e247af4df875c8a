#pragma once

#include <QImage>
#include <QString>

// Writes baseline JPEG with libjpeg-turbo: 24-bit colour, every component
// sampled 1x1 (no chroma subsampling), standard Huffman tables.
class JpegWriter {
public:
    static constexpr int kQuality = 99;

    // Empty on success, otherwise what went wrong.
    static QString write(const QImage &image, const QString &path);
};
