#include "MainWindow.h"
#include "PlatformChoice.h"
#include "QtSwedishTranslator.h"
#include "SingleInstance.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    choosePlatform(argc, argv);
    QApplication app(argc, argv);
    QtSwedishTranslator::install(app);

    // The files named on the command line, as absolute paths: a running
    // program may have another working folder.
    QStringList files;
    for (const QString& argument : app.arguments().mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());

    // Brisano already running on this display takes the files instead.
    SingleInstance instance;
    if (instance.handOver(files))
        return 0;
    instance.listen();

    MainWindow* window = WindowRegistry::show<MainWindow>();
    QObject::connect(&instance, &SingleInstance::filesReceived, window, &MainWindow::takeHandOver);
    window->addFiles(files);
    return app.exec();
}
