#pragma once

#include "CommandLineOptions.h"

#include <QStringList>

// Reads the program's arguments (the program name first) before any
// application object exists, so that main() can choose a windowless one.
class CommandLine
{
public:
    static CommandLineOptions parse(const QStringList& arguments);
    // Needs the application object, which gives the program's name.
    static QString helpText();
    static QString versionText();
};
