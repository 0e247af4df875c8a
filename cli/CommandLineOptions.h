#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CommandLineOptions
{
    enum class Action {
        OpenWindow, // the main window, with the pairs and files already listed
        Run,        // a run with no window
        Undo,       // the last run put back, with no window
        ShowHelp,
        ShowVersion,
        UsageError,
    };

    Action action = Action::OpenWindow;
    bool dryRun = false;
    QString pairFile; // empty: no pairs given
    QStringList files;
    QString message;  // the usage error, for UsageError
};
