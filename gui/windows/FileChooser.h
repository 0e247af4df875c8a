#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The file dialogs behind the file list's commands, shown modally. Tests put
// a stand-in in their place.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // "Bläddra...": one file. The dialog opens offering offeredName (the name
    // chosen last, or empty). Gives the full path chosen, or nothing when the
    // user cancelled.
    virtual std::optional<QString> chooseFile(QWidget* parent, const QString& offeredName) = 0;
    // "Lägg till filer...": any number of files, in the order the dialog
    // gives them; empty when the user cancelled.
    virtual QStringList chooseFiles(QWidget* parent) = 0;
    // "Lägg till mapp...": one folder, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* parent) = 0;
};
