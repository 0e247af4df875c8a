// skin_grab X Y PICTURE [PX PY W H]: grabs the screen rectangle at X,Y of the
// picture's size (or of W x H) and compares it pixel for pixel with the
// picture (or with its part at PX,PY).
// Exit status 0: identical, 1: different, 2: could not grab or read.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: skin_grab X Y PICTURE [PX PY W H]\n");
        return 2;
    }
    QImage expected = QImage(args.at(3)).convertToFormat(QImage::Format_RGB32);
    if (args.size() >= 8)
        expected = expected.copy(args.at(4).toInt(), args.at(5).toInt(), args.at(6).toInt(), args.at(7).toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (expected.isNull() || !screen) {
        std::fprintf(stderr, "skin_grab: no picture or no screen\n");
        return 2;
    }
    const QImage shot = screen->grabWindow(0, args.at(1).toInt(), args.at(2).toInt(),
                                           expected.width(), expected.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.size() != expected.size()) {
        std::fprintf(stderr, "skin_grab: grabbed %dx%d\n", shot.width(), shot.height());
        return 2;
    }
    // For a look at what was on the screen when a comparison fails.
    if (const QString keep = qEnvironmentVariable("SKIN_GRAB_KEEP"); !keep.isEmpty())
        shot.save(keep);
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if ((shot.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff))
                ++differing;
        }
    }
    std::printf("%d of %d pixels differ\n", differing, shot.width() * shot.height());
    return differing == 0 ? 0 : 1;
}
