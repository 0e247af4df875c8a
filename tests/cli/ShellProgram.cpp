/*
 * Starts a program with an environment that names no display, feeds it its whole input, waits for
 * it and returns exit code and output together. shellEnvironment gives runs of one test program a
 * common state folder, so a later run finds what an earlier one kept.
 */
#include "ShellProgram.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QStringList Outcome::errLines() const
{
    return QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
}

QStringList Outcome::outLines() const
{
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

QProcessEnvironment shellEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XAUTHORITY"_s})
        environment.remove(name);
    // Static, so the folder lasts until the test program ends and each call returns the same path.
    static const QTemporaryDir state;
    environment.insert(u"XDG_STATE_HOME"_s, state.path());
    return environment;
}

Outcome runProgramIn(const QString& folder, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QByteArray& input)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForStarted(30000))
        return outcome;
    process.write(input);
    process.closeWriteChannel();
    // A timeout or a crash leaves exitCode at -1 and both outputs empty, even if something was
    // printed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}
