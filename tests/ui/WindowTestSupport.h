#pragma once

// What the window tests share: clicks on hot-spots by name, a whole run
// through the main window, and small file helpers.
#include "gui/windows/MainWindow.h"
#include "gui/skin/SkinnedWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWindow>

namespace windowtest {

// A left click in the middle of the hot-spot, through the window system.
inline void click(SkinnedWindow* window, const QString& hotSpot)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->hotSpot(hotSpot)->geometry().center());
}

// "Ersätt", then the wait until the run has ended and its notice is shown.
inline bool runAll(MainWindow* form)
{
    click(form, QStringLiteral("replaceButton"));
    QDeadlineTimer deadline(60000);
    while (form->isRunning() && !deadline.hasExpired())
        QTest::qWait(5);
    return !form->isRunning();
}

// Writes bytes to path, making its folder first.
inline bool writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace windowtest
