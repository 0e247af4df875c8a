#pragma once

#include <QImage>
#include <QString>

// Writes an ICO holding one 32 x 32, 24-bit image with an all-opaque mask.
class IcoWriter {
public:
    static QString write(const QImage &image, const QString &path);
};
