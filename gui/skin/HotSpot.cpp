#include "gui/skin/HotSpot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// Screen readers and automation should meet a hot-spot as a button, under the
// accessible name the window gave it, not as an anonymous client area.
QAccessibleInterface* hotSpotAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("HotSpot") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Button);
    return nullptr;
}

} // namespace

HotSpot::HotSpot(QWidget* parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool accessibleAsButton
        = (QAccessible::installFactory(hotSpotAccessible), true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    // Its events are its own: none of them may reach the background and start a drag.
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void HotSpot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressedHere = true;
    event->accept();
}

void HotSpot::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit pointerMoved(event->buttons());
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_leftPressedHere && rect().contains(event->position().toPoint());
    m_leftPressedHere = false;
    if (click)
        emit clicked();
}

void HotSpot::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The toolkit sends the second press of a double click as a press and
    // then this event. The first click already ran the command; the second
    // press must not run it again when it is released.
    event->accept();
    m_leftPressedHere = false;
}
