// e2e_probe: looks at the X screen for the end-to-end tests.
//   e2e_probe shot FILE                      saves the whole screen
//   e2e_probe count X Y W H RRGGBB TOLERANCE prints how many pixels of the
//                                            rectangle lie within TOLERANCE of
//                                            the colour in every channel
//   e2e_probe reddish X Y W H                prints how many pixels are clearly red
// Exit status 0: done, 2: no screen or bad arguments.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

QImage grab(QScreen* screen, int x, int y, int w, int h)
{
    return screen->grabWindow(0, x, y, w, h).toImage().convertToFormat(QImage::Format_RGB32);
}

int usage()
{
    std::fprintf(stderr, "usage: e2e_probe shot FILE | count X Y W H RRGGBB TOLERANCE | reddish X Y W H\n");
    return 2;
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
    if (command == QLatin1String("shot"))
        return grab(screen, 0, 0, -1, -1).save(args.at(2)) ? 0 : 2;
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
