// Demonstration program of the window layer: the main window of the demo
// tables, from which the other three open. Its pictures are made in code and
// written to the folder given as the first argument (or a temporary one), so
// that a test can compare the screen with them.
#include "DemoPictures.h"
#include "DemoWindow.h"
#include "gui/skin/WindowRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QStringList args = QApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : scratch.path();
    if (!DemoPictures::writeTo(folder)) {
        std::fprintf(stderr, "skin_demo: cannot write pictures to %s\n", qPrintable(folder));
        return 2;
    }
    WindowRegistry::show<DemoMain>();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
