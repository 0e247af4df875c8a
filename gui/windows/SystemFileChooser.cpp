#include "gui/windows/SystemFileChooser.h"

#include "gui/windows/SwedishFileDialog.h"

std::optional<QString> SystemFileChooser::chooseFile(QWidget* parent, const QString& offeredName)
{
    // A starting "folder" that names a file opens its folder with that file
    // selected, so the dialog offers the name it was given.
    SwedishFileDialog dialog(parent, QString(), offeredName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString path = dialog.chooseOne();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QStringList SystemFileChooser::chooseFiles(QWidget* parent)
{
    SwedishFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> SystemFileChooser::chooseFolder(QWidget* parent)
{
    SwedishFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString folder = dialog.chooseOne();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
