#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

// A 102 x 34 labelled button face: grey frame with cut corners, an inner
// shadow, a glossy band over smoked glass (or green/red glass), and a centred
// label. The lit state darkens the top shadow, adds a light rim inside the
// right frame and a glow along the bottom, changing no other pixel.
class LargeFace {
public:
    static constexpr int kWidth = 102;
    static constexpr int kHeight = 34;

    enum class Tint { Grey, Green, Red };

    struct Style {
        Tint tint = Tint::Grey;
        QColor face = QColor(0x48, 0x48, 0x48);
        QColor gloss = QColor(0xE7, 0xE7, 0xE7);
        double smoke = 0.14; // how much of the ground shows through the glass
    };

    static Style grey(int level);
    static Style green();
    static Style red();

    static void paint(QImage &canvas, const QPoint &at, const Style &style, const QString &label, bool lit);

private:
    static void light(QImage &canvas, const QPoint &at, const Style &style);
};
