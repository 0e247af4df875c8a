#include "MainWindow.h"
#include "WindowRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WindowRegistry::show<MainWindow>();
    return app.exec();
}
