#pragma once

#include "cli/CommandLineOptions.h"

#include <QStringList>

#include <string>

// Reads the program's arguments (the program name first) before any
// application object exists, so that main() can choose a windowless one.
class CommandLine
{
public:
    static CommandLineOptions parse(const QStringList& arguments);
    // The arguments as the system hands them over: bytes, read as UTF-8
    // whatever the locale. A byte that is not part of UTF-8 (a Latin-1 file
    // name from an old site) becomes a lone surrogate, U+DC80 to U+DCFF,
    // which no UTF-8 text decodes to, so bytesOf() gives back the very bytes.
    static QStringList argumentsFrom(int argc, const char* const argv[]);
    static std::string bytesOf(const QString& argument);
    // Needs the application object, which gives the program's name.
    static QString helpText();
    static QString versionText();
};
