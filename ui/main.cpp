#include "MainWindow.h"
#include "PlatformChoice.h"
#include "QtSwedishTranslator.h"
#include "WindowRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    choosePlatform(argc, argv);
    QApplication app(argc, argv);
    QtSwedishTranslator::install(app);
    WindowRegistry::show<MainWindow>();
    return app.exec();
}
