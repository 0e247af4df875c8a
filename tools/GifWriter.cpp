/*
 * Quantizes a picture and writes its indices line by line through giflib. The palette size is
 * checked before the file is created, so a bad size leaves an existing file untouched. Once the
 * file is open, both success and failure pass through the same cleanup.
 */
#include "GifWriter.h"

#include "ColorQuantizer.h"

#include <gif_lib.h>
#include <vector>

namespace {

// Finds the smallest bit count, at least 1, whose range holds the palette: 5 gives 3 and 256 gives
// 8.
int bitsFor(int paletteSize)
{
    int bits = 1;
    while ((1 << bits) < paletteSize)
        ++bits;
    return bits;
}

QString gifError(const QString &path, int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("%1: %2").arg(path, QString::fromLatin1(text ? text : "GIF error"));
}

} // namespace

QString GifWriter::write(const QImage &image, int paletteSize, const QString &path)
{
    const int bits = bitsFor(paletteSize);
    // Rounding up exposes other sizes: 100 gives 7 bits, and 128 differs from 100. A size of 1 is
    // refused too, since 1 bit means 2 entries.
    if ((1 << bits) != paletteSize || paletteSize > 256)
        return QStringLiteral("%1: palette size %2 is not a power of two up to 256").arg(path).arg(paletteSize);

    const ColorQuantizer::Result q = ColorQuantizer::quantize(image, paletteSize);
    std::vector<GifColorType> colors(static_cast<std::size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
        colors[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(q.palette[i])),
                                               static_cast<GifByteType>(qGreen(q.palette[i])),
                                               static_cast<GifByteType>(qBlue(q.palette[i]))};
    }

    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif)
        return gifError(path, error);
    // The version goes out with the screen descriptor, so it has to be set before that call.
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(paletteSize, colors.data());
    // After the first failure, ok short-circuits the remaining writes.
    bool ok = map != nullptr;
    ok = ok && EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            row[static_cast<std::size_t>(x)] = q.index[static_cast<std::size_t>(y) * image.width() + x];
        ok = EGifPutLine(gif, row.data(), image.width()) == GIF_OK;
    }
    // Closing frees gif, so its error code must be read first.
    const int lastError = gif->Error;
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK)
        return gifError(path, error);
    if (!ok)
        return gifError(path, lastError);
    return {};
}
