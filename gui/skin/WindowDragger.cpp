#include "gui/skin/WindowDragger.h"

#include "gui/skin/X11WindowState.h"

#include <QCoreApplication>
#include <QMouseEvent>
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
    m_mode = startSystemMove(globalPos) ? Mode::System : Mode::Manual;
}

bool WindowDragger::startSystemMove(QPoint globalPos)
{
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return false;
    switch (X11WindowState::startSystemMove(handle, globalPos)) {
    case X11WindowState::MoveStart::Started:
        forgetPress(globalPos);
        return true;
    case X11WindowState::MoveStart::NoWindowManagerMove:
        return false;
    case X11WindowState::MoveStart::NotX11:
        break;
    }
    return handle->startSystemMove();
}

void WindowDragger::forgetPress(QPoint globalPos)
{
    // The window manager keeps the button's release to itself. Without one,
    // Qt would go on sending every pointer event to the background as if the
    // button were still held, and no hot-spot would light again.
    const QPointF local = m_window->mapFromGlobal(QPointF(globalPos));
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(globalPos),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    m_forgettingPress = true;
    QCoreApplication::sendEvent(m_window->windowHandle(), &release);
    m_forgettingPress = false;
}

void WindowDragger::released(Qt::MouseButtons buttons)
{
    if (m_forgettingPress) {
        m_armed = false;
        return;
    }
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
