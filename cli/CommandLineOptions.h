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
    bool diff = false; // with a dry run: the changes as a unified diff on stdout
    // Whether the diff is coloured: on a terminal only, unless told.
    enum class Colour { Auto, Never, Always };
    Colour colour = Colour::Auto;
    QString pairFile; // empty: no pairs given
    QStringList files;
    QString message;  // the usage error, for UsageError
};
