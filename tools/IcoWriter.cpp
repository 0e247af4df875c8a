/*
 * Assembles a whole icon file in memory and then saves it in one step. write() rejects a wrong
 * size first, then appends directory, bitmap header, pixels and mask in file order through the
 * little-endian helpers put16 and put32. It returns an empty string on success and a message
 * naming the path on failure.
 */
#include "IcoWriter.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstdint>

namespace {

void put16(QByteArray &b, std::uint16_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void put32(QByteArray &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

QString IcoWriter::write(const QImage &source, const QString &path)
{
    if (source.size() != QSize(32, 32))
        return QStringLiteral("%1: the icon must be 32 x 32").arg(path);
    // Fixes the layout at 32 bits a pixel, which the QRgb cast of the scan lines below relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    constexpr int kSide = 32;
    constexpr std::uint32_t kXorBytes = kSide * kSide * 3;  // rows of 96 bytes, already 4-aligned
    constexpr std::uint32_t kAndBytes = kSide * 4;          // 1 bit a pixel, rows padded to 4 bytes
    constexpr std::uint32_t kHeaderBytes = 40;
    // 40 + 3072 + 128 = 3240 bytes; the directory entry must state exactly what follows it.
    constexpr std::uint32_t kImageBytes = kHeaderBytes + kXorBytes + kAndBytes;

    QByteArray b;
    // Icon directory with one entry.
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    b.append(static_cast<char>(kSide));
    b.append(static_cast<char>(kSide));
    b.append('\0'); // no palette
    b.append('\0');
    put16(b, 1);  // planes
    put16(b, 24); // bits per pixel
    put32(b, kImageBytes);
    // Offset of the image data: a 6-byte directory header plus one 16-byte entry.
    put32(b, 6 + 16);
    // The image: a bitmap header whose height counts colour and mask rows.
    put32(b, kHeaderBytes);
    put32(b, kSide);
    // 64 for a 32-row icon, since the mask rows follow the colour rows.
    put32(b, kSide * 2);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0); // uncompressed
    put32(b, kXorBytes + kAndBytes);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    for (int y = kSide - 1; y >= 0; --y) { // bottom-up
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            b.append(static_cast<char>(qBlue(line[x])));
            b.append(static_cast<char>(qGreen(line[x])));
            b.append(static_cast<char>(qRed(line[x])));
        }
    }
    // A zero mask bit means the colour pixel is drawn.
    b.append(QByteArray(static_cast<int>(kAndBytes), '\0')); // every pixel opaque

    QSaveFile file(path);
    // QSaveFile replaces the target only in commit(), so a failed open or short write leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(b) != b.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}
