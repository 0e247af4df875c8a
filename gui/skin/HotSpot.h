#pragma once

#include <QWidget>

// A transparent, pointer-sensitive rectangle over a button face of the window's
// picture. It draws nothing, never takes the focus and reports pointer moves
// (whatever buttons are held) and left-button clicks.
class HotSpot : public QWidget
{
    Q_OBJECT

public:
    explicit HotSpot(QWidget* parent = nullptr);

signals:
    void pointerMoved(Qt::MouseButtons buttons);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_leftPressedHere = false;
};
