#pragma once

#include <QImage>
#include <QString>

// Pictures made in code for the demonstration windows: opaque, with a
// pattern that differs in every pixel row and column, so that a picture shown
// one pixel off is told apart from one shown in place.
class DemoPictures
{
public:
    // Writes every picture as PNG into `folder` and uses it from then on.
    static bool writeTo(const QString& folder);

    static QString background(const QString& kind); // "main", "pair", "about", "notice"
    static QString hoverImage(const QString& kind, const QString& name);
    static QImage make(int width, int height, int seed);

private:
    static QString path(const QString& name);
    static inline QString s_folder;
};
