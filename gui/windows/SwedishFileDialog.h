#pragma once

#include <QFileDialog>

// Qt's file dialog as the program shows it. Qt writes a file's size and time
// in the system's locale, not through a catalogue, so on an English system a
// Swedish dialog would still say "12 bytes" and "12/14/26 8:25 PM"; this one
// writes them in the program's locale. A native dialog of the desktop is left
// as the desktop makes it.
class SwedishFileDialog final : public QFileDialog
{
    Q_OBJECT

public:
    explicit SwedishFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                               const QString& folder = QString(), const QString& filter = QString());

    // The file or folder chosen, or an empty string if the dialog was closed
    // without one.
    QString chooseOne();
};
