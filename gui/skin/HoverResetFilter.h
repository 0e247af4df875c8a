#pragma once

#include <QObject>

class QWidget;

// Watches the list and text boxes of a window and reports every pointer move
// over them, without taking anything away from the boxes' own behaviour.
class HoverResetFilter : public QObject
{
    Q_OBJECT

public:
    explicit HoverResetFilter(QObject* parent = nullptr);

    // Watches the control and every widget inside it (viewport, scroll bars).
    void watch(QWidget* control);

signals:
    void pointerMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
