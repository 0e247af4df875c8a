#pragma once

#include <QImage>

// The program icon: the emblem on a white field inside an amber square
// border, reaching through the border at the top and at the bottom.
class IconArt {
public:
    // Drawn for 32 x 32 and scaled up for larger sizes; fully opaque.
    static QImage render(int size);
};
