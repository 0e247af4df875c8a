#include "Form1.h"
#include "WindowRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WindowRegistry::show<Form1>();
    return app.exec();
}
