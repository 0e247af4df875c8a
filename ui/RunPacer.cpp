#include "RunPacer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

RunPacer::RunPacer()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_sinceLastBreath.start();
}

RunPacer::~RunPacer()
{
    QGuiApplication::restoreOverrideCursor();
}

void RunPacer::stillWorking()
{
    if (m_sinceLastBreath.elapsed() < kIntervalMs)
        return;
    // User input is not lost: Qt keeps it for the next full pass of the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceLastBreath.restart();
}
