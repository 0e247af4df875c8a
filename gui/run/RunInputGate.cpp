/*
 * Filters the whole application's events for as long as the object lives: returning true drops an
 * event, returning false lets it through. Painting, pointer moves and the wheel pass, as do events
 * not named in the switch.
 */
#include "gui/run/RunInputGate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

RunInputGate::RunInputGate(QSet<const QWidget*> exits, QObject* parent)
    : QObject(parent)
    , m_exits(std::move(exits))
{
    QCoreApplication::instance()->installEventFilter(this);
    // Override cursors form a stack, so the destructor takes off exactly this one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

RunInputGate::~RunInputGate()
{
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
}

// Matches the exact widget; a child inside an exit does not count as one.
bool RunInputGate::isExit(const QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && m_exits.contains(widget);
}

bool RunInputGate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Holding Escape down repeats the key press, but the signal is sent only for the first.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            emit escapePressed();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return watched->isWidgetType();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The system's windows pass the event on to the widget under the
        // pointer; only widgets are judged. A window's own background moves
        // it, as at any other time.
        if (!watched->isWidgetType())
            return false;
        const auto* widget = static_cast<const QWidget*>(watched);
        return !widget->isWindow() && !isExit(widget);
    }
    default:
        return false;
    }
}
