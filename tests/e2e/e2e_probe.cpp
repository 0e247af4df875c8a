// e2e_probe: looks at the X screen for the end-to-end tests.
//   e2e_probe shot FILE [X Y W H]            saves the whole screen, or a rectangle of it
//   e2e_probe same X Y PICTURE [PX PY W H] [-x MX,MY,MW,MH]...
//                                            compares the screen at X,Y with the
//                                            picture (or its part at PX,PY) pixel
//                                            for pixel, leaving out the masked
//                                            rectangles (picture coordinates);
//                                            exit 0 same, 1 different
//   e2e_probe count X Y W H RRGGBB TOLERANCE prints how many pixels of the
//                                            rectangle lie within TOLERANCE of
//                                            the colour in every channel
//   e2e_probe reddish X Y W H                prints how many pixels are clearly red
// Exit status 0: done, 2: no screen or bad arguments.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QImage grab(QScreen* screen, int x, int y, int w, int h)
{
    return screen->grabWindow(0, x, y, w, h).toImage().convertToFormat(QImage::Format_RGB32);
}

int usage()
{
    std::fprintf(stderr, "usage: e2e_probe shot FILE [X Y W H] | same X Y PICTURE [PX PY W H] [-x MX,MY,MW,MH]... |"
                         " count X Y W H RRGGBB TOLERANCE | reddish X Y W H\n");
    return 2;
}

QRect rectOf(const QStringList& parts)
{
    return QRect(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt(), parts.value(3).toInt());
}

int same(QScreen* screen, QStringList args)
{
    QList<QRect> masks;
    for (qsizetype i = args.indexOf(QLatin1String("-x")); i >= 0 && i + 1 < args.size();
         i = args.indexOf(QLatin1String("-x"))) {
        masks.append(rectOf(args.at(i + 1).split(QLatin1Char(','))));
        args.remove(i, 2);
    }
    QImage expected = QImage(args.at(4)).convertToFormat(QImage::Format_RGB32);
    QPoint origin;
    if (args.size() >= 9) {
        origin = QPoint(args.at(5).toInt(), args.at(6).toInt());
        expected = expected.copy(QRect(origin, QSize(args.at(7).toInt(), args.at(8).toInt())));
    }
    if (expected.isNull())
        return usage();
    const QImage shot = grab(screen, args.at(2).toInt(), args.at(3).toInt(), expected.width(), expected.height());
    if (shot.size() != expected.size())
        return 2;
    int differing = 0;
    int compared = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QPoint inPicture = origin + QPoint(x, y);
            if (std::any_of(masks.cbegin(), masks.cend(), [&](const QRect& m) { return m.contains(inPicture); }))
                continue;
            ++compared;
            if ((shot.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff))
                ++differing;
        }
    }
    std::printf("%d of %d pixels differ\n", differing, compared);
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || args.size() < 3)
        return usage();
    const QString command = args.at(1);
    if (command == QLatin1String("shot")) {
        const QRect r = args.size() >= 7 ? rectOf(args.mid(3, 4)) : QRect(0, 0, -1, -1);
        return grab(screen, r.x(), r.y(), r.width(), r.height()).save(args.at(2)) ? 0 : 2;
    }
    if (args.size() < 5)
        return usage();
    if (command == QLatin1String("same"))
        return same(screen, args);
    if (args.size() < 6)
        return usage();
    const QImage shot = grab(screen, args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt());
    int matching = 0;
    if (command == QLatin1String("count") && args.size() >= 8) {
        const QColor want(QLatin1Char('#') + args.at(6));
        const int tolerance = args.at(7).toInt();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c(shot.pixel(x, y));
                if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance
                    && std::abs(c.blue() - want.blue()) <= tolerance)
                    ++matching;
            }
        }
    } else if (command == QLatin1String("reddish")) {
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c(shot.pixel(x, y));
                if (c.red() > 140 && c.green() < 80 && c.blue() < 80)
                    ++matching;
            }
        }
    } else {
        return usage();
    }
    std::printf("%d\n", matching);
    return 0;
}
