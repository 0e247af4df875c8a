// skin_grab X Y PICTURE [SAVE]: grabs the screen rectangle at X,Y of the
// picture's size and compares it with the picture pixel for pixel.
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
        std::fprintf(stderr, "usage: skin_grab X Y PICTURE [SAVE]\n");
        return 2;
    }
    const QImage expected = QImage(args.at(3)).convertToFormat(QImage::Format_RGB32);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (expected.isNull() || !screen) {
        std::fprintf(stderr, "skin_grab: no picture or no screen\n");
        return 2;
    }
    const QImage shot = screen->grabWindow(0, args.at(1).toInt(), args.at(2).toInt(),
                                           expected.width(), expected.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (args.size() > 4)
        shot.save(args.at(4));
    if (shot.size() != expected.size()) {
        std::fprintf(stderr, "skin_grab: grabbed %dx%d\n", shot.width(), shot.height());
        return 2;
    }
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
