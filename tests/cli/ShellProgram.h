#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs programs as a shell with no display would, for the tests of the shell
// mode, and reads what they leave.

struct Outcome
{
    int exitCode = -1; // -1: did not start, did not end in time, or was killed
    QByteArray out;
    QByteArray err;
    QStringList errLines() const;
    QStringList outLines() const;
};

// The environment of a shell with no display of any kind; what a run keeps
// for undo goes to a state folder of the test program's own.
QProcessEnvironment shellEnvironment();

// program run in folder (the test's own when empty), with input on its stdin.
Outcome runProgramIn(const QString& folder, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment = shellEnvironment(), const QByteArray& input = {});

// The file's bytes, or "<unreadable>".
QByteArray readBytes(const QString& path);
