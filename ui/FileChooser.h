#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file-open dialog behind "Bläddra...": shown modally, it gives the full
// path of the file chosen, or nothing when the user cancelled. Tests put a
// stand-in in its place.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> chooseFile(QWidget* parent) = 0;
};
