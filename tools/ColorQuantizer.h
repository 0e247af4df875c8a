#pragma once

#include <QImage>
#include <QVector>
#include <cstdint>
#include <vector>

// Reduces a picture to a fixed-size palette: exact when it has few enough
// colours, otherwise median cut refined by a few k-means rounds. Every step
// runs in a fixed order, so the result is the same on every run.
class ColorQuantizer {
public:
    struct Result {
        QVector<QRgb> palette;           // exactly the requested size
        std::vector<std::uint8_t> index; // one per pixel, row by row
    };

    static Result quantize(const QImage &image, int paletteSize);
};
