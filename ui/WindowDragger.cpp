#include "WindowDragger.h"

#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void WindowDragger::pressed(QPoint globalPos)
{
    if (m_armed)
        return; // a further button during the same press: the drag keeps its origin
    m_armed = true;
    m_pressGlobal = globalPos;
    m_pressWindowPos = m_window->pos();
}

void WindowDragger::dragged(QPoint globalPos)
{
    if (!m_armed)
        return;
    const QPoint target = m_pressWindowPos + (globalPos - m_pressGlobal);
    switch (m_mode) {
    case Mode::Manual:
        m_window->move(target);
        return;
    case Mode::System:
        return; // the system drives the window until the button comes up
    case Mode::Idle:
        break;
    }
    // The pointer has already travelled one step since the press. The system's
    // move keeps the window where it is relative to the pointer when it takes
    // over, so the window first catches up with that step; otherwise it would
    // lag the pointer by it for the whole drag.
    m_window->move(target);
    QWindow* handle = m_window->windowHandle();
    m_mode = handle && handle->startSystemMove() ? Mode::System : Mode::Manual;
}

void WindowDragger::released(Qt::MouseButtons buttons)
{
    if (!buttons.testFlag(Qt::LeftButton) && m_mode != Mode::Idle)
        finishMove();
    if (buttons == Qt::NoButton)
        m_armed = false;
}

void WindowDragger::systemMoveOver()
{
    if (m_mode != Mode::System)
        return;
    m_armed = false;
    finishMove();
}

void WindowDragger::finishMove()
{
    m_mode = Mode::Idle;
    emit moveEnded();
}
