#include "gui/windows/SystemFileChooser.h"

#include <QFileDialog>

std::optional<QString> SystemFileChooser::chooseFile(QWidget* parent, const QString& offeredName)
{
    // A starting "folder" that names a file opens its folder with that file
    // selected, so the dialog offers the name it was given.
    const QString path = QFileDialog::getOpenFileName(parent, QString(), offeredName);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QStringList SystemFileChooser::chooseFiles(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(parent);
}

std::optional<QString> SystemFileChooser::chooseFolder(QWidget* parent)
{
    const QString folder = QFileDialog::getExistingDirectory(parent);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
