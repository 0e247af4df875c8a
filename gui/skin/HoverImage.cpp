/*
 * Draws a lit button face as a child widget that is fixed to its picture's size, starts hidden and
 * consumes mouse events while shown.
 */
#include "gui/skin/HoverImage.h"

#include <QEvent>
#include <QPainter>

HoverImage::HoverImage(const QPixmap& picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setFixedSize(m_picture.size());
    setFocusPolicy(Qt::NoFocus);
    // Qt does not clear the area before painting, so the picture itself has to fill it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    // An explicit hide, so showing the parent window does not light the image.
    setVisible(false);
}

void HoverImage::setShown(bool shown)
{
    if (isShown() == shown)
        return;
    setVisible(shown);
}

void HoverImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

bool HoverImage::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
