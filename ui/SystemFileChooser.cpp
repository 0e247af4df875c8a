/*
 * Runs Qt's file dialog and turns the empty path of a cancelled choice into nullopt.
 */
#include "SystemFileChooser.h"

#include <QFileDialog>

std::optional<QString> SystemFileChooser::chooseFile(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(parent);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
