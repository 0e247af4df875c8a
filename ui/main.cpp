#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Brisano 1.0: fönstren byggs ännu."));
    placeholder.resize(600, 400);
    placeholder.show();
    return app.exec();
}
