#pragma once

#include "FileChooser.h"

// The toolkit's own file-open dialog with its default settings: no title,
// filter, starting folder or file name of ours.
class SystemFileChooser final : public FileChooser
{
public:
    std::optional<QString> chooseFile(QWidget* parent) override;
};
