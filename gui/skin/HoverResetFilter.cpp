#include "gui/skin/HoverResetFilter.h"

#include <QEvent>
#include <QWidget>

HoverResetFilter::HoverResetFilter(QObject* parent)
    : QObject(parent)
{
}

void HoverResetFilter::watch(QWidget* control)
{
    // A move that a box leaves unaccepted must not travel on to the window's
    // background, where a held left button would start a drag.
    control->setAttribute(Qt::WA_NoMousePropagation);
    QList<QWidget*> widgets = control->findChildren<QWidget*>();
    widgets.prepend(control);
    for (QWidget* widget : widgets) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

bool HoverResetFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        emit pointerMoved();
    return QObject::eventFilter(watched, event);
}
