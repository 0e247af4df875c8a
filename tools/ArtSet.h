#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

// Every picture of the program, drawn in memory and named as it is stored
// under art/, plus where each hover picture lies on its background.
class ArtSet {
public:
    enum class Format { Jpeg, GifLarge, GifSmall, Ico, Png };

    struct Picture {
        QString name;
        Format format = Format::Jpeg;
        QImage image;
    };

    struct Placement {
        QString background;
        QString hover;
        QPoint at;
    };

    static std::vector<Picture> build();
    static std::vector<Placement> placements();
};
