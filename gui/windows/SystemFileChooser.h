#pragma once

#include "gui/windows/FileChooser.h"

// The toolkit's own file dialogs with their default settings: no title,
// filter or starting folder of ours.
class SystemFileChooser final : public FileChooser
{
public:
    std::optional<QString> chooseFile(QWidget* parent, const QString& offeredName) override;
    QStringList chooseFiles(QWidget* parent) override;
    std::optional<QString> chooseFolder(QWidget* parent) override;
};
